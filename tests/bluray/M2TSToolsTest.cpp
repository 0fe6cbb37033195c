// The transport-stream tools on small hand-made streams: what scan reads, what compact keeps
// and adds, what setStreamType patches, and each failure with its sentence.
#include "bluray/M2TS.h"
#include "bluray/M2TSFixtures.h"
#include "outcome/BuildError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace tamber {
namespace {

using namespace test;

// Most tests build a stream from the fixture packets, write it into a TempDir, run an M2TS tool on
// the file and compare the outcome: the fields scan returns, or the rewritten file split again by
// packetsOf, which leaves out an incomplete packet at the end. Packets are mostly compared whole,
// so a rewrite that changes a byte it should not touch shows up as well. failureOf turns a thrown
// BuildError into its sentence for the failure tests. One of those changes the file-size limit and
// a signal's handling for the whole process, and puts both back before it checks its results.
std::vector<Packet> packetsOf(const std::string& bytes) {
    std::vector<Packet> out;
    for (size_t at = 0; at + 192 <= bytes.size(); at += 192) out.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + 192));
    return out;
}

// The four arrival-time bytes and the sync byte come first, so the 13-bit PID is the low five bits
// of byte 5 over byte 6. The mask drops the unit-start bit: 0x50 0x11 gives 0x1011.
int pidOf(const Packet& p) { return (p[5] & 0x1F) << 8 | p[6]; }
// The top two bits are not masked off. The fixtures leave them zero, and a padding packet that set
// them would fail the comparison with a 30-bit time.
std::uint32_t arrivalOf(const Packet& p) { return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]; }

// The sentence of the BuildError the step throws, or "" when it throws none.
std::string failureOf(const std::function<void()>& step) {
    // Only a BuildError becomes text; an exception of an unrelated type passes through and fails
    // the test that called.
    try {
        step();
    } catch (const BuildError& e) {
        return e.what();
    }
    return "";
}

// Two packets, so whatever follows them starts at source packet 2. The map also declares 0x1100,
// which the tests that retype that stream need.
const std::vector<Packet> tables = {pat(0x0100), pmt(0x0100, 0x1011, {{0x1B, 0x1011}, {0x81, 0x1100}})};

// The head is taken by value, so the shared tables stay as they are.
std::vector<Packet> with(std::vector<Packet> head, const std::vector<Packet>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(M2TSTools, ScanReadsEntryPoints) {
    TempDir dir;
    const auto file = dir / "00001.m2ts";
    // Key frames at packets 2 and 7; a non-key picture at 5 ends the first entry; a random-access
    // flag without PTS (8) or without a unit start (9) makes none; the last entry runs to the end,
    // and a torn tail packet is not counted.
    std::string bytes = stream(with(tables, {pes(0x1011, 180000, true), data(0x1011), data(0x1100), pes(0x1011, 183600, false),
                                             data(0x1011), pes(0x1011, 187200, true), pes(0x1011, std::nullopt, true),
                                             packet({0x1011, false, true, 0, Bytes(100, 0)}), data(0x1011)}));
    // The stream is now 11 * 192 + 100 bytes long, and the count must still be 11.
    bytes += std::string(100, '\x47');
    writeFile(file, bytes);

    const M2TSInfo info = M2TS::scan(file);
    EXPECT_EQ(info.packets, 11);
    EXPECT_EQ(info.pmtPID, 0x0100);
    EXPECT_EQ(info.pcrPID, 0x1011);
    EXPECT_EQ(info.videoPID, 0x1011);
    EXPECT_EQ(info.firstPTS, 180000);
    // The last PTS is that of packet 7, since the PES start after it carries none.
    EXPECT_EQ(info.lastPTS, 187200);
    ASSERT_EQ(info.entries.size(), 2u);
    EXPECT_EQ(info.entries[0].pts, 180000);
    EXPECT_EQ(info.entries[0].spn, 2);
    // Packets 2, 3 and 4: the size is a stretch of the file up to the video PES start at 5, so the
    // sound packet lying in between counts too.
    EXPECT_EQ(info.entries[0].size, 3 * 192);
    EXPECT_EQ(info.entries[1].pts, 187200);
    EXPECT_EQ(info.entries[1].spn, 7);
    EXPECT_EQ(info.entries[1].size, 1 * 192);  // the next PES start, though it has no PTS
}

TEST(M2TSTools, ScanFollowsTheTables) {
    struct Case {
        std::string name;
        std::vector<Packet> packets;
        int pmtPID, pcrPID, videoPID;
        std::int64_t firstEntrySPN;
    };
    // The first and third cases put a key frame on a PID the tables do not name as video before
    // the real one, so a scan that ignored the tables would report an entry one packet too early.
    // The second and fourth name no video at all, and the PIDs fall back to the usual ones.
    const std::vector<Case> cases = {
        {"PMT on its own PID, video on another", {pat(0x0042), pmt(0x0042, 0x1001, {{0x81, 0x1100}, {0x02, 0x1020}}),
                                                  pes(0x1011, 900, true), pes(0x1020, 900, true)},
         0x0042, 0x1001, 0x1020, 3},
        {"no video type keeps the usual PID", {pat(0x0100), pmt(0x0100, 0x1100, {{0x81, 0x1100}}), pes(0x1011, 900, true)},
         0x0100, 0x1100, 0x1011, 2},
        {"only the first PMT counts", {pat(0x0100), pmt(0x0100, 0x1011, {{0xEA, 0x1011}}), pmt(0x0100, 0x1100, {{0x1B, 0x1012}}),
                                       pes(0x1012, 900, true), pes(0x1011, 900, true)},
         0x0100, 0x1011, 0x1011, 4},
        {"no tables at all", {pes(0x1011, 900, true)}, 0x0100, 0x1011, 0x1011, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "c.m2ts", stream(c.packets));
        const auto info = M2TS::scan(dir / "c.m2ts");
        EXPECT_EQ(info.pmtPID, c.pmtPID);
        EXPECT_EQ(info.pcrPID, c.pcrPID);
        EXPECT_EQ(info.videoPID, c.videoPID);
        // Exactly one entry also shows that the key frame on the other PID made none.
        ASSERT_EQ(info.entries.size(), 1u);
        EXPECT_EQ(info.entries[0].spn, c.firstEntrySPN);
    }
}

TEST(M2TSTools, CompactDropsNullsAndPadsToAlignedUnits) {
    struct Case {
        std::string name;
        int kept, nulls;
        std::int64_t muxRate;
        int padding;
        // The arrival time between two packets is 188 * 8 bits at 27 MHz, or 40,608,000,000 /
        // muxRate, rounded down: 846 at 48,000,000 and 317 (from 317.25) at 128,000,000. Without a
        // rate the step is the undivided number, which does not fit 32 bits, so 0xFFFFFFFF marks
        // it.
        std::uint32_t step;
    };
    const std::vector<Case> cases = {
        {"nothing at all", 0, 0, 48'000'000, 0, 0},
        {"only nulls", 0, 40, 48'000'000, 0, 0},
        {"exactly one unit", 32, 7, 48'000'000, 0, 0},
        {"one packet over", 33, 3, 48'000'000, 31, 846},
        {"HD DVD rate", 1, 0, 18'000'000, 31, 2256},
        {"4K rate on BD-66", 63, 0, 108'000'000, 1, 376},
        {"4K rate on BD-100", 20, 0, 128'000'000, 12, 317},
        {"4K rate on BD-50", 20, 0, 82'000'000, 12, 495},
        {"no rate", 31, 0, 0, 1, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<Packet> packets;
        // The kept packets start 1000 ticks below this value, close enough to 2^30 for padding to
        // wrap. With 33 kept, the last arrives at 1,073,740,840; the first padding packet comes at
        // 1,073,741,686 and the second wraps to 708.
        const std::uint32_t lastArrival = 0x3FFFFFF0;  // the padding's times wrap at 30 bits
        // Null and kept packets alternate while both last, then the longer kind runs on alone.
        for (int i = 0; i < std::max(c.kept, c.nulls); ++i) {
            if (i < c.nulls) packets.push_back(null(std::uint32_t(i)));
            if (i < c.kept) packets.push_back(data(0x1011, lastArrival - 1000 + std::uint32_t(i)));
        }
        int kept = 0;
        for (const auto& p : packets) kept += pidOf(p) != 0x1FFF;
        ASSERT_EQ(kept, c.kept);
        // Padding times count on from the last kept packet, not from a null packet after it. With
        // nothing kept there is no padding either, so the 0 goes unused.
        const std::uint32_t last = kept ? arrivalOf(*std::find_if(packets.rbegin(), packets.rend(),
                                                                  [](const Packet& p) { return pidOf(p) != 0x1FFF; }))
                                        : 0;
        writeFile(dir / "c.m2ts", stream(packets));

        M2TS::compact(dir / "c.m2ts", c.muxRate);
        const std::string out = readFile(dir / "c.m2ts");
        // This has to stop the test on a wrong size, because the comparisons below index the
        // result without checking its length.
        ASSERT_EQ(out.size(), size_t(c.kept + c.padding) * 192);
        EXPECT_EQ(out.size() % 6144, 0u);
        const auto result = packetsOf(out);
        std::vector<Packet> expectedKept;
        for (const auto& p : packets)
            if (pidOf(p) != 0x1FFF) expectedKept.push_back(p);
        EXPECT_TRUE(std::equal(expectedKept.begin(), expectedKept.end(), result.begin()));
        // 64 bits wide, because the step without a rate is far above 32 bits; the mask in the loop
        // brings the sum back to 30.
        std::uint64_t time = last;
        const std::uint64_t step = c.step == 0xFFFFFFFF ? 40'608'000'000ull : c.step;
        for (int i = c.kept; i < c.kept + c.padding; ++i) {
            const Packet& p = result[size_t(i)];
            time = (time + step) & 0x3FFFFFFF;
            EXPECT_EQ(arrivalOf(p), std::uint32_t(time)) << i;
            // The sync byte, PID 0x1FFF without a unit start, and a header that declares payload
            // only with continuity counter 0.
            EXPECT_EQ(Bytes(p.begin() + 4, p.begin() + 8), (Bytes{0x47, 0x1F, 0xFF, 0x10}));
            EXPECT_EQ(std::count(p.begin() + 8, p.end(), 0xFF), 184);
        }
    }
}

TEST(M2TSTools, SetStreamTypePatchesEveryTable) {
    TempDir dir;
    const auto file = dir / "menu.m2ts";
    const std::vector<PMTEntry> entries = {{0x1B, 0x1011}, {0x06, 0x1400}, {0x81, 0x1100}};
    // A PMT whose section runs past its packet cannot be sealed again and is left as it was.
    Packet torn = pmt(0x0100, 0x1011, entries);
    // The offset skips the arrival time, the packet header, the pointer field and the table id.
    // The low length byte stays 0x1C, so the section claims 0x11C = 284 bytes, more than one
    // packet holds, and the next packet of this PID starts a new table instead of continuing it.
    torn[4 + 4 + 1 + 1] = 0xB0 | 0x01;  // section length 0x1xx
    const std::vector<Packet> packets = {pat(0x0100), pmt(0x0100, 0x1011, entries), data(0x1011), torn,
                                         pmt(0x0100, 0x1011, entries), null()};
    writeFile(file, stream(packets));

    M2TS::setStreamType(file, 0x1400, 0x91);
    const auto result = packetsOf(readFile(file));
    ASSERT_EQ(result.size(), packets.size());
    // The expected packet is built with its own CRC, so comparing it whole checks the new seal
    // along with the type.
    const Packet expected = pmt(0x0100, 0x1011, {{0x1B, 0x1011}, {0x91, 0x1400}, {0x81, 0x1100}});
    EXPECT_EQ(result[1], expected);
    EXPECT_EQ(result[4], expected);
    EXPECT_EQ(result[3], torn);
    for (size_t i : {0, 2, 5}) EXPECT_EQ(result[i], packets[i]) << i;

    // Declaring the type a stream already has is no fault, and changes nothing.
    M2TS::setStreamType(file, 0x1400, 0x91);
    EXPECT_EQ(packetsOf(readFile(file))[1], expected);
}

// A programme map of many streams runs on into the next packets of its PID (other streams'
// packets between them): it is patched where it lies and sealed with the CRC of the whole table.
TEST(M2TSTools, SetStreamTypePatchesATableOverPackets) {
    TempDir dir;
    const auto file = dir / "title.m2ts";
    std::vector<PMTEntry> entries{{0x1B, 0x1011}};
    for (int k = 0; k < 20; ++k) entries.push_back({0x81, 0x1100 + k});
    for (int k = 0; k < 18; ++k) entries.push_back({0x06, 0x1200 + k});
    entries.push_back({0x06, 0x1400});  // its entry lies in the second packet
    auto packetsOfTable = [](const std::vector<PMTEntry>& e) {
        // psi() cannot build this table, as it cuts the payload to 184 bytes. The 40 entries make
        // 212 bytes and 216 with the CRC: 183 follow the pointer field in the first packet and 33
        // go into the second.
        Bytes section = pmtSection(0x1011, e);
        const std::uint32_t crc = M2TS::crc32mpeg(section);
        for (int shift : {24, 16, 8, 0}) section.push_back(std::uint8_t(crc >> shift));
        Bytes first{0x00};
        first.insert(first.end(), section.begin(), section.begin() + 183);
        Bytes rest(section.begin() + 183, section.end());
        rest.resize(184, 0xFF);
        return std::pair{packet({0x0100, true, false, 0, first}), packet({0x0100, false, false, 0, rest})};
    };
    const auto [head, tail] = packetsOfTable(entries);
    // Keeps the table longer than one packet holds, should the entries be changed. The last entry
    // starts at byte 207 of the section, which is byte 24 of the second packet.
    ASSERT_GT(pmtSection(0x1011, entries).size(), 210u);
    const std::vector<Packet> packets = {pat(0x0100), head, data(0x1011), tail, data(0x1011)};
    writeFile(file, stream(packets));

    M2TS::setStreamType(file, 0x1400, 0x91);
    auto patched = entries;
    patched.back().type = 0x91;
    const auto [patchedHead, patchedTail] = packetsOfTable(patched);
    const auto result = packetsOf(readFile(file));
    ASSERT_EQ(result.size(), packets.size());
    // Only the last entry and the CRC differ, and both lie in the second packet, so the first must
    // come back unchanged.
    EXPECT_EQ(result[1], patchedHead);
    EXPECT_EQ(result[3], patchedTail);
    for (size_t i : {0, 2, 4}) EXPECT_EQ(result[i], packets[i]) << i;
}

TEST(M2TSTools, FailuresSayWhatIsWrong) {
    struct Case {
        std::string name;
        std::string bytes;  // none written when empty
        std::function<void(const std::filesystem::path&)> step;
        std::string sentence;
    };
    // The sound PES has a PTS and the random-access flag, yet counts for nothing because it is not
    // on the video PID.
    const std::string audioOnly = stream({pat(0x0100), pmt(0x0100, 0x1100, {{0x81, 0x1100}}), pes(0x1100, 900, true)});
    // These pictures have a PTS but no random-access flag, which must give a different sentence
    // from having no pictures.
    const std::string noKeys = stream(with(tables, {pes(0x1011, 900, false), data(0x1011), pes(0x1011, 4500, false)}));
    const std::string noIG = stream(tables);
    const std::vector<Case> cases = {
        {"scan of a missing clip", "", [](const auto& f) { M2TS::scan(f); }, "Cannot read 00001.m2ts"},
        {"scan of sound only", audioOnly, [](const auto& f) { M2TS::scan(f); }, "00001.m2ts has no pictures in it."},
        {"scan of an empty clip", std::string(191, 'x'), [](const auto& f) { M2TS::scan(f); }, "00001.m2ts has no pictures in it."},
        {"scan without key frames", noKeys, [](const auto& f) { M2TS::scan(f); }, "00001.m2ts has no key frames marked."},
        {"compact of a missing clip", "", [](const auto& f) { M2TS::compact(f, 48'000'000); }, "Cannot rewrite 00001.m2ts"},
        {"compact of a torn clip", noKeys + "abc", [](const auto& f) { M2TS::compact(f, 48'000'000); },
         "00001.m2ts is not a 192-byte packet stream."},
        {"stream type of a missing clip", "", [](const auto& f) { M2TS::setStreamType(f, 0x1400, 0x91); },
         "Cannot rewrite 00001.m2ts"},
        {"stream type without the stream", noIG, [](const auto& f) { M2TS::setStreamType(f, 0x1400, 0x91); },
         "The menu stream in 00001.m2ts has no graphics programme entry."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "00001.m2ts";
        if (!c.bytes.empty()) writeFile(file, c.bytes);
        EXPECT_EQ(failureOf([&] { c.step(file); }), c.sentence);
        if (!c.bytes.empty()) {
            EXPECT_EQ(readFile(file), c.bytes);
        }
        // Only the clip may be in the folder: a failed step leaves no hidden file, and a missing
        // clip is not created.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), c.bytes.empty() ? 0 : 1);
    }
}

// Whatever stops a rewrite midway, the clip keeps every byte it had and no hidden file stays.
TEST(M2TSTools, FailedRewriteLeavesTheClipWhole) {
    TempDir dir;
    const auto file = dir / "00002.m2ts";
    std::vector<Packet> packets = tables;
    // Every third packet is null, which leaves 268 of 402 to keep. That is 51,456 bytes, so
    // compact as well as setStreamType has to write past the 20,000-byte limit set below.
    for (int i = 0; i < 400; ++i) packets.push_back(i % 3 ? data(0x1011) : null());
    const std::string original = stream(packets);
    writeFile(file, original);

    // Something of the hidden file's name is in the way (a folder that is not ours to remove).
    std::filesystem::create_directory(dir / ".compact-00002.m2ts");
    // The file inside matters: a plain remove would delete an empty folder and clear the way.
    writeFile(dir / ".compact-00002.m2ts" / "keep", "x");
    EXPECT_EQ(failureOf([&] { M2TS::compact(file, 48'000'000); }), "Cannot rewrite 00002.m2ts");
    EXPECT_EQ(readFile(file), original);
    std::filesystem::remove_all(dir / ".compact-00002.m2ts");

    // A folder that cannot take the hidden file (the superuser writes into any folder).
    if (geteuid() != 0) {
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        EXPECT_EQ(failureOf([&] { M2TS::compact(file, 48'000'000); }), "Cannot rewrite 00002.m2ts");
        EXPECT_EQ(failureOf([&] { M2TS::setStreamType(file, 0x1100, 0x80); }), "Cannot rewrite 00002.m2ts");
        // Write permission has to come back before the next steps, which need to create files here
        // again, and before the folder can be emptied at the end.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        EXPECT_EQ(readFile(file), original);
    }

    // The disc fills up halfway: writes beyond 20,000 bytes fail.
    struct sigaction ignore {}, previous {};
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error the tools can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process can raise it again without special rights.
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, including a log file the test output may go to, so
    // the outcomes are kept in flags and checked once the limit is lifted.
    bool compactFailed = false, retypeFailed = false;
    try {
        M2TS::compact(file, 48'000'000);
    } catch (const std::system_error&) {
        compactFailed = true;
    }
    try {
        // The stream must be one the tables declare, or the call could fail for want of an entry
        // instead of at the limit.
        M2TS::setStreamType(file, 0x1100, 0x80);
    } catch (const std::system_error&) {
        retypeFailed = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_TRUE(compactFailed);
    EXPECT_TRUE(retypeFailed);
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(M2TSTools, RewriteKeepsThePermissions) {
    TempDir dir;
    const auto file = dir / "00003.m2ts";
    writeFile(file, stream(with(tables, {data(0x1011)})));
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a rewrite
    // that goes through a new file has to carry the permissions over.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    M2TS::compact(file, 48'000'000);
    M2TS::setStreamType(file, 0x1100, 0x80);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    // Three packets padded to one aligned unit of 32; the retyping afterwards keeps the length.
    EXPECT_EQ(std::filesystem::file_size(file), 32u * 192);
}

} // namespace
} // namespace tamber
