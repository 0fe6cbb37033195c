/*
 * Builds the ISO 9660 structures of the disc as a map from LSN to bytes: volume descriptor,
 * terminator, two path tables, the root directory and one sector position per subdirectory.
 * structures drives it all, writing fields in order through a ByteWriter, so moving one write
 * shifts every field after it. dirLSN is the shared source of directory positions, which keeps
 * path tables, parent records and the directories themselves in agreement. Dates come from the
 * clock member and are written in UTC.
 */
#include "vcd/ISO9660.h"

#include "vcd/CDSector.h"

#include <algorithm>
#include <ctime>

namespace tamber {

namespace {

constexpr int pvdLSN = 16;
constexpr int terminatorLSN = 17;
constexpr int pathTableL = 18;
constexpr int pathTableM = 19;
constexpr int rootLSN = 22;
constexpr int firstDirLSN = 23;
constexpr int blockSize = CDSector::form1Bytes;

// The CD-ROM XA attribute bits: directory, Mode 2 form 2, Mode 2 form 1, and read and execute
// permission for owner, group and world.
constexpr int xaDirectory = 0x8D55;
constexpr int xaForm1 = 0x0D55;
constexpr int xaForm2 = 0x1555;

std::tm utc(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// ISO 9660 stores these numbers twice, little-endian then big-endian: 2048 becomes 00 08 08 00.
void both16(ByteWriter& w, std::int64_t v) {
    w.le16(v);
    w.u16(v);
}
void both32(ByteWriter& w, std::int64_t v) {
    w.le32(v);
    w.u32(v);
}

// The defaults describe a directory of one block, so directory callers give only the identifier
// and LSN.
struct Record {
    Bytes identifier;
    int lsn = 0;
    long long size = blockSize;
    bool directory = true;
    int attributes = xaDirectory;
    std::uint8_t fileNumber = 0;
};

// Whether a directory record carries the XA field: all do but the volume descriptor's root record.
enum class XA { field, none };

void directoryRecord(ByteWriter& w, const Record& r, const ISO9660::Clock& clock, XA xa) {
    size_t n = r.identifier.size();
    // A record must have an even length. The fixed part is 33 bytes, so an even identifier needs
    // one pad byte: 8 characters with the XA field give 33 + 8 + 1 + 14 = 56.
    size_t padding = n % 2 == 0 ? 1 : 0;
    w.u8(std::int64_t(33 + n + padding + (xa == XA::field ? 14 : 0)));
    w.u8(0);
    both32(w, r.lsn);
    both32(w, r.size);
    auto date = ISO9660::dateTime7(clock());
    w.bytes(date.data(), date.size());
    // Flag bit 2 marks a directory.
    w.u8(r.directory ? 2 : 0);
    w.u8(0);
    w.u8(0);
    both16(w, 1);
    w.u8(std::int64_t(n));
    w.bytes(r.identifier);
    w.zeros(padding);
    if (xa == XA::none) return;
    w.u16(0); // owner
    w.u16(0); // group
    w.u16(r.attributes);
    w.ascii("XA", 2);
    w.u8(r.fileNumber);
    w.zeros(5);
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

enum class ByteOrder { little, big };

// The parent number is 1, the root, for every entry, because directories are only one level deep;
// the root is its own parent. Both byte orders give the same length, so one size serves both
// tables.
void pathEntry(ByteWriter& w, const Bytes& identifier, int lsn, ByteOrder order) {
    w.u8(std::int64_t(identifier.size()));
    w.u8(0);
    if (order == ByteOrder::big) {
        w.u32(lsn);
        w.u16(1);
    } else {
        w.le32(lsn);
        w.le16(1);
    }
    w.bytes(identifier);
    if (identifier.size() % 2 == 1) w.u8(0);
}

} // namespace

std::array<std::uint8_t, 7> ISO9660::dateTime7(std::chrono::system_clock::time_point when) {
    std::tm tm = utc(when);
    // tm_year already counts from 1900, as the record's year byte does: 2024 is stored as 124.
    // Months need the added 1, and the final 0 is the offset from UTC.
    return {std::uint8_t(tm.tm_year), std::uint8_t(tm.tm_mon + 1), std::uint8_t(tm.tm_mday),
            std::uint8_t(tm.tm_hour), std::uint8_t(tm.tm_min), std::uint8_t(tm.tm_sec), 0};
}

std::array<std::uint8_t, 17> ISO9660::dateTime17(std::chrono::system_clock::time_point when) {
    std::tm tm = utc(when);
    char digits[32];
    // Plain digits: strftime's numeric fields do not depend on the locale.
    std::strftime(digits, sizeof digits, "%Y%m%d%H%M%S", &tm);
    std::array<std::uint8_t, 17> out{};
    std::string s = std::string(digits).substr(0, 14);
    // The field has a fixed width: 14 digits for date and time, two for hundredths, then a binary
    // zero for the UTC offset.
    s.resize(14, '0');
    std::copy(s.begin(), s.end(), out.begin());
    out[14] = '0';
    out[15] = '0';
    out[16] = 0;
    return out;
}

// A directory's position follows its place in dirs: the third entry is at 23 + 2 = 25. Adding or
// removing a name therefore moves the directories after it. A name not in dirs gets firstDirLSN.
int ISO9660::dirLSN(const std::string& name) const {
    auto at = dirs.find(name);
    if (at == dirs.end()) return firstDirLSN;
    return firstDirLSN + int(std::distance(dirs.begin(), at));
}

std::map<int, Bytes> ISO9660::structures() const {
    std::map<int, Bytes> out;

    auto pathTable = [&](ByteOrder order) {
        ByteWriter w;
        pathEntry(w, Bytes{0}, rootLSN, order);
        for (const auto& [name, files] : dirs) pathEntry(w, text(name), dirLSN(name), order);
        return w.data;
    };
    out[pathTableL] = pathTable(ByteOrder::little);
    out[pathTableM] = pathTable(ByteOrder::big);
    // Taken before the volume descriptor is written, since the descriptor records this size.
    long long pathTableSize = std::int64_t(out[pathTableL].size());

    ByteWriter root;
    // The first two records of a directory are itself (identifier 0) and its parent (identifier
    // 1); the root names itself in both.
    directoryRecord(root, {Bytes{0}, rootLSN}, clock, XA::field);
    directoryRecord(root, {Bytes{1}, rootLSN}, clock, XA::field);
    for (const auto& [name, files] : dirs) directoryRecord(root, {text(name), dirLSN(name)}, clock, XA::field);
    out[rootLSN] = root.data;

    for (const auto& [name, files] : dirs) {
        ByteWriter dir;
        int self = dirLSN(name);
        directoryRecord(dir, {Bytes{0}, self}, clock, XA::field);
        directoryRecord(dir, {Bytes{1}, rootLSN}, clock, XA::field);
        std::vector<File> sorted = files;
        // ISO 9660 wants records ordered by name. Sorting a copy leaves files untouched in this
        // const method, and equal names keep their order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const File& a, const File& b) { return a.name < b.name; });
        for (const File& f : sorted) {
            // ";1" is the file version. A form-2 file gets file number 1, the same number
            // BinWriter puts in the subheaders of its MPEG packs.
            Record r{text(f.name + ";1"), f.lsn, f.size, false, f.form2 ? xaForm2 : xaForm1,
                     std::uint8_t(f.form2 ? 1 : 0)};
            directoryRecord(dir, r, clock, XA::field);
        }
        out[self] = dir.data;
    }

    auto made = dateTime17(clock());
    ByteWriter pvd;
    pvd.u8(1);
    pvd.ascii("CD001", 5);
    pvd.u8(1);
    pvd.u8(0);
    pvd.ascii("CD-RTOS CD-BRIDGE", 32, 0x20);
    pvd.ascii(label, 32, 0x20);
    pvd.zeros(8);
    both32(pvd, totalSectors);
    pvd.zeros(32);
    both16(pvd, 1); // volume set size
    both16(pvd, 1); // volume sequence number
    both16(pvd, blockSize);
    both32(pvd, pathTableSize);
    // The little-endian table's position is stored only little-endian and the other's only
    // big-endian; the zeros say there are no optional second copies.
    pvd.le32(pathTableL);
    pvd.le32(0);
    pvd.u32(pathTableM);
    pvd.u32(0);
    // The descriptor has exactly 34 bytes for the root record, 33 + 1, which is why the XA field
    // is left out.
    directoryRecord(pvd, {Bytes{0}, rootLSN}, clock, XA::none);
    pvd.ascii("", 128, 0x20); // volume set
    pvd.ascii("", 128, 0x20); // publisher
    pvd.ascii("", 128, 0x20); // data preparer
    pvd.ascii("TAMBER", 128, 0x20);
    pvd.ascii("", 37, 0x20); // copyright file
    pvd.ascii("", 37, 0x20); // abstract file
    pvd.ascii("", 37, 0x20); // bibliographic file
    // Creation and modification dates are the same moment.
    pvd.bytes(made.data(), made.size());
    pvd.bytes(made.data(), made.size());
    // Sixteen zero digits and a zero byte mean "not specified", here for the expiration and
    // effective dates.
    for (int i = 0; i < 2; ++i) {
        pvd.ascii("0000000000000000", 16);
        pvd.u8(0);
    }
    pvd.u8(1); // file structure version
    pvd.u8(0);
    // Brings the CD-XA001 signature to offset 1024 of the sector, where XA readers look for it.
    pvd.pad(1024);
    pvd.ascii("CD-XA001", 8);
    pvd.pad(blockSize);
    out[pvdLSN] = pvd.data;

    ByteWriter end;
    // Type 255 ends the list of volume descriptors.
    end.u8(255);
    end.ascii("CD001", 5);
    end.u8(1);
    end.pad(blockSize);
    out[terminatorLSN] = end.data;
    return out;
}

} // namespace tamber
