/*
 * Reads a finished BDMV folder back and records each fault as a sentence in the shared `Report`,
 * continuing where it can so that one run names several. `bluray` goes from the files inwards:
 * navigation files, backups, stream and clip pairs, stream contents, playlists, and finally the
 * numbers used by the index and the commands. The sets of names gathered early are what the later
 * steps look their references up in. A step whose input was already found damaged is skipped.
 */
#include "bluray/BlurayCheck.h"

#include "bluray/BlurayCheckDetail.h"

#include "encode/BuildContext.h"
#include "platform/FileReader.h"
#include "platform/MappedFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tamber::DiscCheck {

namespace {

namespace fs = std::filesystem;

// Sorted because a directory has no fixed order, which keeps the report stable between runs. Names
// beginning with a dot are left out, and a folder that cannot be opened gives an empty list.
std::vector<std::string> list(const fs::path& bdmv, const std::string& sub) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(bdmv / sub, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reduces names to their five-character clip number, so "00001.m2ts" and "00001.clpi" both become
// "00001" and can be compared across folders.
std::set<std::string> idsOf(const std::vector<std::string>& names, const std::string& ext) {
    std::set<std::string> ids;
    for (const std::string& name : names)
        if (endsWith(name, ext) && name.size() >= 5) ids.insert(name.substr(0, 5));
    return ids;
}

// Five digits is a minimum: 42 becomes "00042", while a longer number is printed whole.
std::string five(std::int64_t number) {
    char text[24];
    std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(number));
    return text;
}

// Two files that both fail to open count as equal. The four-iterator comparison also fails on
// different lengths, so a truncated copy is noticed.
bool sameFile(const fs::path& a, const fs::path& b) {
    const auto x = MappedFile::open(a), y = MappedFile::open(b);
    if (!x && !y) return true;
    if (!x || !y) return false;
    return std::equal(x->bytes().begin(), x->bytes().end(), y->bytes().begin(), y->bytes().end());
}

// The names come from the main folders, so a missing backup is reported in the same words as a
// differing one.
void checkBackups(const fs::path& bdmv, Report& report) {
    std::vector<std::string> names{"index.bdmv", "MovieObject.bdmv"};
    for (const std::string& sub : {std::string("PLAYLIST"), std::string("CLIPINF")})
        for (const std::string& name : list(bdmv, sub)) names.push_back(sub + "/" + name);
    for (const std::string& name : names)
        if (!sameFile(bdmv / name, bdmv / "BACKUP" / name))
            report.problems.push_back("BACKUP/" + name + " is not the same as " + name + ".");
}

// A clip can be gigabytes: it is read in chunks of whole 192-byte packets, so the memory the test
// takes stays that of one chunk.
constexpr std::int64_t streamChunk = 6144 * 1024;

// The stream's facts when it was read whole and in step, to hold its clip information against.
std::optional<StreamFacts> checkStream(const fs::path& bdmv, const std::string& x, Report& report) {
    const std::string name = "STREAM/" + x + ".m2ts";
    const auto file = FileReader::open(bdmv / name);
    if (!file) {
        report.problems.push_back(name + " cannot be read.");
        return std::nullopt;
    }
    const std::int64_t size = file->size();
    if (size == 0) {
        report.problems.push_back(name + " is empty.");
        return std::nullopt;
    }
    // Remembers how many problems existed before this stream, so that the end of the function can
    // tell whether it added one.
    const std::size_t before = report.problems.size();
    // A unit is 32 packets of 192 bytes. Reading goes on after this problem, so packets out of
    // step are still counted.
    if (size % 6144 != 0) report.problems.push_back(name + " does not end on a whole 6144-byte unit.");
    StreamFacts facts;
    std::int64_t outOfStep = 0;
    // A clip smaller than one chunk gets a buffer of just its own size.
    std::vector<std::uint8_t> chunk(std::size_t(std::min(size, streamChunk)));
    for (std::int64_t start = 0; start < size; start += streamChunk) {
        const auto bytes = std::span(chunk).first(std::size_t(std::min(size - start, streamChunk)));
        // A short read ends the test, as the rest of the buffer would hold bytes of the previous
        // chunk.
        if (file->read(start, bytes) != bytes.size()) {
            report.problems.push_back(name + " cannot be read.");
            return std::nullopt;
        }
        // The sync byte 0x47 follows a 4-byte header, hence offsets 4, 196, 388 and so on. Chunks
        // hold whole packets, so each one starts in step again. Misses are counted to give one
        // sentence instead of one per packet.
        for (std::size_t at = 4; at < bytes.size(); at += 192)
            if (bytes[at] != 0x47) ++outOfStep;
        // Only whole packets are handed on, so a cut tail is never read past its end.
        for (std::size_t at = 0; at + 192 <= bytes.size(); at += 192) facts.packet(bytes.data() + at);
    }
    if (outOfStep > 0)
        report.problems.push_back(name + " has " + std::to_string(outOfStep) + " packets out of step.");
    // Facts from a damaged stream would raise misleading differences against its clip information,
    // so none are returned.
    if (report.problems.size() != before) return std::nullopt;
    return facts;
}

// Each named file that is there must be one players can read.
bool readable(const std::optional<MappedFile>& file, const std::string& name, BDFileKind kind, Report& report) {
    // A file that could not be opened gives false without adding a problem here.
    return file && wellFormed(file->bytes(), name, kind, report);
}

// Walks the play items by their lengths. For a playlist written by `BDFiles::playlist`, the block
// starts at 58, the item count is at 64 and the first item at 68. A negative number from `be` is
// treated as unreadable.
void checkPlaylist(const fs::path& bdmv, int p, const std::set<std::string>& streams, Report& report) {
    const std::string name = "PLAYLIST/" + five(p) + ".mpls";
    const auto file = MappedFile::open(bdmv / name);
    if (!readable(file, name, BDFileKind::playlist, report)) return;
    const auto bytes = file->bytes();
    const std::int64_t start = be(bytes, 8, 4);
    const std::int64_t items = start < 0 ? -1 : be(bytes, start + 6, 2);
    if (items < 1) return;
    std::int64_t offset = start + 10;
    for (std::int64_t k = 0; k < items; ++k) {
        const std::int64_t length = be(bytes, offset, 2);
        // Seven bytes are the 2-byte length and the 5-character clip name that are read next.
        if (length < 1 || std::int64_t(bytes.size()) < offset + 7) {
            report.problems.push_back(name + " cannot be read.");
            return;
        }
        std::string clip(reinterpret_cast<const char*>(bytes.data() + offset + 2), 5);
        // Bytes from 0x80 up are replaced so that a damaged name cannot put broken UTF-8 into the
        // report.
        for (char& c : clip)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        if (!streams.count(clip))
            report.problems.push_back(name + " plays clip " + clip + ", which is not on the disc.");
        // The length does not count its own two bytes: an item at 68 with length 100 is followed
        // by one at 170.
        offset += length + 2;
    }
}

// After the table's 4-byte length come 12-byte entries with the object number at byte 6: First
// Play starts at 4, so its number is at 10, and the Top Menu's is at 22. The title count at 28
// puts title 1 at 30, and the number of title 2 at 30 + 12 + 6 = 48.
void checkIndex(std::span<const std::uint8_t> index, std::int64_t objects, std::int64_t titles, Report& report) {
    const std::int64_t table = be(index, 8, 4);
    auto test = [&](const std::string& subject, std::int64_t object) {
        // 0xFFFF stands for no object, as a disc without menus has for its Top Menu. A negative
        // value is reported like any other number out of range.
        if (object == 0xFFFF || (object >= 0 && object < objects)) return;
        report.problems.push_back(subject + " runs movie object " + std::to_string(object) + ", which is not there.");
    };
    test("First Play", be(index, table + 10, 2));
    test("The Top Menu", be(index, table + 22, 2));
    for (std::int64_t t = 1; t <= titles; ++t)
        test("Title " + std::to_string(t), be(index, table + 30 + 12 * (t - 1) + 6, 2));
}

void checkCommands(std::span<const std::uint8_t> objectsFile, std::int64_t objects, std::int64_t titles,
                   const std::set<int>& playlists, Report& report) {
    // Objects follow the count at byte 48. Each has a 4-byte head, whose last two bytes hold the
    // number of commands, and then 12 bytes per command.
    std::int64_t at = 50;
    for (std::int64_t k = 0; k < objects; ++k) {
        const std::int64_t count = be(objectsFile, at + 2, 2);
        at += 4;
        if (count < 1) continue;
        for (std::int64_t c = 0; c < count; ++c, at += 12) {
            const std::int64_t op = be(objectsFile, at, 2), a = be(objectsFile, at + 4, 4);
            const std::string subject = "Movie object " + std::to_string(k);
            // Objects are numbered from 0 and titles from 1, so the two limits differ. Commands
            // other than the four compared here pass without a test.
            if (op == 0x2180 && (a < 0 || a >= objects))
                report.problems.push_back(subject + " jumps to object " + std::to_string(a) + ", which is not there.");
            else if (op == 0x2181 && (a < 1 || a > titles))
                report.problems.push_back(subject + " jumps to title " + std::to_string(a) + ", which is not there.");
            else if ((op == 0x2280 || op == 0x4282) && !playlists.count(int(a)))
                report.problems.push_back(subject + " plays playlist " + five(a) + ", which is not there.");
        }
        // A damaged count can carry the position past the end of the file; nothing after that
        // could be read as an object.
        if (at > std::int64_t(objectsFile.size())) return;
    }
}

} // namespace

// Returns early only when a navigation file is missing; a damaged one still lets the clips and
// playlists be tested.
void bluray(const fs::path& bdmv, Report& report, const BuildContext& ctx) {
    // Without its navigation files nothing else of the disc means anything.
    const auto index = MappedFile::open(bdmv / "index.bdmv");
    const auto objectsFile = MappedFile::open(bdmv / "MovieObject.bdmv");
    if (!index || !objectsFile) {
        report.problems.push_back("index.bdmv or MovieObject.bdmv is missing.");
        return;
    }

    // Both are tested, so that each damaged one is named.
    const bool indexRead = wellFormed(index->bytes(), "index.bdmv", BDFileKind::index, report);
    const bool objectsRead = wellFormed(objectsFile->bytes(), "MovieObject.bdmv", BDFileKind::movieObjects, report);
    // Guards the tests that follow offsets inside these two files, which mean nothing unless both
    // are well formed.
    const bool navigation = indexRead && objectsRead;

    // Backups, and streams paired with their clip information.
    checkBackups(bdmv, report);
    const std::set<std::string> streams = idsOf(list(bdmv, "STREAM"), ".m2ts");
    const std::set<std::string> clips = idsOf(list(bdmv, "CLIPINF"), ".clpi");
    // Tested in both directions, as either file of a pair may be the one missing.
    for (const std::string& x : streams)
        if (!clips.count(x)) report.problems.push_back("STREAM/" + x + ".m2ts has no CLIPINF/" + x + ".clpi.");
    for (const std::string& x : clips)
        if (!streams.count(x)) report.problems.push_back("CLIPINF/" + x + ".clpi has no STREAM/" + x + ".m2ts.");

    // Every clip's information readable, every stream whole and in step, and each described
    // by its clip information.
    std::set<std::string> readableClips;
    for (const std::string& x : clips) {
        const std::string name = "CLIPINF/" + x + ".clpi";
        if (readable(MappedFile::open(bdmv / name), name, BDFileKind::clipInfo, report)) readableClips.insert(x);
    }
    std::size_t i = 0;
    for (const std::string& x : streams) {
        // This step covers 0.1 to 0.8 of the progress bar: four streams report 0.1, 0.275, 0.45
        // and 0.625, each before it is read.
        ctx.progress("Checking the disc", 0.1 + 0.7 * double(i++) / double(std::max<std::size_t>(streams.size(), 1)));
        const auto facts = checkStream(bdmv, x, report);
        // Either half being damaged has already been dealt with above, so the comparison needs
        // both to be good.
        if (!facts || !readableClips.count(x)) continue;
        if (const auto clip = MappedFile::open(bdmv / "CLIPINF" / (x + ".clpi"))) compareClip(clip->bytes(), x, *facts, report);
    }

    // Playlists play clips that are there.
    std::set<int> playlists;
    for (const std::string& name : list(bdmv, "PLAYLIST")) {
        // The length test protects the five-character cut, and the digit test below keeps
        // `std::stoi` from throwing on a name with letters.
        if (!endsWith(name, ".mpls") || name.size() < 5) continue;
        const std::string digits = name.substr(0, 5);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            playlists.insert(std::stoi(digits));
    }
    for (int p : playlists) checkPlaylist(bdmv, p, streams, report);

    // The index and the commands name objects, titles and playlists that exist.
    const std::int64_t objects = be(objectsFile->bytes(), 48, 2);
    const std::int64_t table = be(index->bytes(), 8, 4);
    // The counts are read even when the navigation is damaged, because the closing note prints
    // them; an unreadable table gives -1 titles.
    const std::int64_t titles = table < 0 ? -1 : be(index->bytes(), table + 28, 2);
    if (navigation) checkIndex(index->bytes(), objects, titles, report);
    if (navigation && objects >= 1) checkCommands(objectsFile->bytes(), objects, titles, playlists, report);

    // A note and not a problem, added whatever the tests above found.
    report.notes.push_back("Blu-ray: " + std::to_string(streams.size()) + " streams, " +
                           std::to_string(playlists.size()) + " playlists, " + std::to_string(objects) +
                           " movie objects, " + std::to_string(titles) + " titles");
}

} // namespace tamber::DiscCheck
