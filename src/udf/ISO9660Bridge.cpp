/*
 * Builds the ISO 9660 structures of a disc image as byte blocks from the UDF node tree: volume
 * descriptor, terminator, path tables and directories. The positions and directory sizes stored in
 * the nodes are copied into the records, so the layout must be settled before these are built.
 * directoryBytes and isoDirectory apply the same names, child order and sector rule, and have to
 * change together. Names and the label share one upper-casing step, which does not depend on the
 * user's locale.
 */
#include "udf/ISO9660Bridge.h"

#include <charconv>
#include <cwctype>
#include <deque>
#include <locale.h>
#include <unordered_map>

namespace tamber {

namespace {

// Decodes the code point at s[i] into `cp` and returns its byte length, or 0 when the byte
// there starts no well-formed sequence.
size_t decode(std::string_view s, size_t i, char32_t& cp) {
    auto byte = [&](size_t k) { return std::uint8_t(s[k]); };
    std::uint8_t b = byte(i);
    // The lead byte's top bits give the length: 110 means two bytes, 1110 three and 11110 four. A
    // continuation byte matches none of them and gives 0.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) return 0;
    // The mask keeps the lead byte's payload: 0x7F >> 2 is 0x1F, >> 3 is 0x0F and >> 4 is 0x07.
    cp = length == 1 ? b : char32_t(b & (0x7F >> length));
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: a value below its entry was written with more bytes than it needs and is
    // refused.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// The inverse of decode, without checks of its own: U+20AC becomes E2 82 AC.
void encode(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Case tables of the C.UTF-8 locale, independent of the user's locale; none when missing,
// and then only ASCII letters change.
locale_t caseLocale() {
    // Created on the first call and kept for the life of the program, so it is not freed.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

// Upper-cases one code point, including the mappings to several letters that a one-to-one
// table misses.
void appendUpper(std::string& out, char32_t cp) {
    static const std::unordered_map<char32_t, const char*> expanding = {
        {0x00DF, "SS"}, {0xFB00, "FF"}, {0xFB01, "FI"}, {0xFB02, "FL"},
        {0xFB03, "FFI"}, {0xFB04, "FFL"}, {0xFB05, "ST"}, {0xFB06, "ST"},
    };
    if (cp >= 'a' && cp <= 'z') {
        out.push_back(char(cp - 'a' + 'A'));
        return;
    }
    if (auto found = expanding.find(cp); found != expanding.end()) {
        out += found->second;
        return;
    }
    if (cp >= 0x80 && caseLocale()) cp = char32_t(towupper_l(wint_t(cp), caseLocale()));
    encode(out, cp);
}

// The result can differ in length from the input, so record sizes must be taken from the
// upper-cased name. After a malformed byte, decoding starts again at the very next one.
std::string upperCased(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        size_t length = decode(text, i, cp);
        if (length == 0) {
            out.push_back(text[i++]);  // not UTF-8: kept as it is
            continue;
        }
        appendUpper(out, cp);
        i += length;
    }
    return out;
}

// Code points that belong to the character before them (combining marks, joiners, variation
// selectors, emoji modifiers and tags).
bool extendsPrevious(char32_t cp) {
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},
        {0x0E31, 0x0E3A}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF},
        {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
    };
    for (auto [low, high] : ranges) {
        if (cp >= low && cp <= high) return true;
    }
    return false;
}

// Two of these in a row make one flag, which isoLabel counts as one character.
bool isRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

bool isAsciiAlnum(char32_t cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9');
}

} // namespace

std::string ISO9660Bridge::identifier(const UDFNode& node) {
    if (!node.parent) return std::string();
    return upperCased(node.name) + (node.isDir ? "" : ";1");
}

std::int64_t ISO9660Bridge::directoryBytes(const UDFNode& dir) {
    // Each of the two has a one-byte name, so 33 + 1 = 34 bytes.
    std::int64_t total = 68;  // the "." and ".." records
    for (const UDFNode* child : sortedChildren(dir)) {
        std::int64_t record = recordBytes(std::int64_t(identifier(*child).size()));
        // A record that would cross a sector end starts in the next sector. With 2040 bytes used,
        // "README.TXT;1" needs 33 + 12 + 1 = 46, so it starts at 2048 and the total becomes 2094.
        if (total % 2048 + record > 2048) total = (total + 2047) / 2048 * 2048;
        total += record;
    }
    return (total + 2047) / 2048 * 2048;
}

// Works on characters as a reader sees them, not on code points: "e" followed by a combining
// accent gives one "_", as the single code point for "é" does. The cut to 32 comes last and splits
// nothing, since `out` holds one ASCII byte per character.
std::string ISO9660Bridge::isoLabel() const {
    std::string upper = upperCased(label_);
    std::string out;
    bool joinNext = false;          // after a zero-width joiner
    bool openRegionalPair = false;  // a flag's first half
    for (size_t i = 0; i < upper.size();) {
        char32_t cp = 0xFFFD;
        size_t length = decode(upper, i, cp);
        i += length ? length : 1;
        bool extends = !out.empty() && (joinNext || extendsPrevious(cp) || (openRegionalPair && isRegionalIndicator(cp)));
        // A flag's second half closes the pair, so four indicators in a row give two flags and two
        // "_".
        openRegionalPair = !extends && isRegionalIndicator(cp);
        joinNext = cp == 0x200D;
        if (extends) {
            // The base may already stand there as a letter, but with a mark on it the whole is no
            // longer plain ASCII.
            out.back() = '_';
            continue;
        }
        out.push_back(isAsciiAlnum(cp) ? char(cp) : '_');
    }
    return out.substr(0, 32);
}

// The year is one byte counted from 1900, so 2024 is stored as 124. The last byte is the offset
// from UTC, which is 0 because the time is taken in UTC.
std::array<std::uint8_t, 7> ISO9660Bridge::isoDate() const {
    ImageTime::Civil t = now_.utc();
    return {std::uint8_t(t.year - 1900), std::uint8_t(t.month), std::uint8_t(t.day), std::uint8_t(t.hour),
            std::uint8_t(t.minute), std::uint8_t(t.second), 0};
}

// Writes 17 bytes: 16 digits as text and a binary offset byte. It is a different format from
// isoDate, which serves directory records.
void ISO9660Bridge::descriptorDate(ByteWriter& w) const {
    ImageTime::Civil t = now_.utc();
    auto digits = [&](int value, int width) {
        char buffer[12];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        std::string text(buffer, end);
        // The fields have fixed places, so month 7 must be written as "07".
        if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), '0');
        w.ascii(text, size_t(width));
    };
    digits(t.year, 4);
    digits(t.month, 2);
    digits(t.day, 2);
    digits(t.hour, 2);
    digits(t.minute, 2);
    digits(t.second, 2);
    w.ascii("00", 2);  // hundredths
    w.u8(0);           // UTC
}

void ISO9660Bridge::isoRecord(ByteWriter& w, std::string_view name, std::int64_t extent, std::int64_t size,
                              bool dir) const {
    auto n = std::int64_t(name.size());
    // The length must fit in this one byte, so a name can have at most 221 bytes: 221 gives 254,
    // but 222 gives 256. The formula is that of recordBytes, by which the callers plan their
    // space.
    w.u8(33 + n + (n % 2 == 0 ? 1 : 0));
    w.u8(0);  // extended attribute record length
    both32(w, extent);
    both32(w, size);
    for (std::uint8_t b : isoDate()) w.u8(b);
    w.u8(dir ? 2 : 0);
    w.u8(0);  // file unit size
    w.u8(0);  // interleave gap size
    both16(w, 1);  // volume sequence number
    w.u8(n);
    w.ascii(name, name.size());
    // 33 bytes stand before the name, so a name of even length needs this byte to make the record
    // even, as counted in its first byte.
    if (n % 2 == 0) w.u8(0);
}

// The fields have fixed offsets, so a changed width would shift everything behind it. `pathL` and
// `pathM` are the sectors of the little-endian and big-endian path tables, and `pathSize` is the
// byte length of one table.
Bytes ISO9660Bridge::isoPVD(const UDFNode& root, std::int64_t pathL, std::int64_t pathM, std::int64_t pathSize,
                            std::int64_t total) const {
    ByteWriter w;
    w.u8(1);
    w.ascii("CD001", 5);
    w.u8(1);
    w.u8(0);
    w.ascii("", 32, ' ');  // system identifier
    w.ascii(isoLabel(), 32, ' ');
    w.zeros(8);
    both32(w, total);
    w.zeros(32);
    both16(w, 1);     // volume set size
    both16(w, 1);     // volume sequence number
    both16(w, 2048);  // logical block size
    both32(w, pathSize);
    w.le32(pathL);
    // A zero position here and after `pathM` says that there is no optional second copy of that
    // table.
    w.le32(0);
    w.u32(pathM);
    w.u32(0);
    // The root's name is a single zero byte. The explicit length is needed because a view made
    // from the literal alone would be empty.
    isoRecord(w, std::string_view("\0", 1), root.isoBlock, root.isoDirBytes, true);
    w.ascii("", 128, ' ');        // volume set identifier
    w.ascii("TAMBER", 128, ' ');  // publisher
    w.ascii("TAMBER", 128, ' ');  // data preparer
    w.ascii("TAMBER", 128, ' ');  // application
    w.ascii("", 3 * 37, ' ');     // copyright, abstract and bibliographic file identifiers
    descriptorDate(w);            // creation
    descriptorDate(w);            // modification
    w.ascii("0000000000000000", 16);  // no expiration
    w.u8(0);
    descriptorDate(w);  // effective
    w.u8(1);            // file structure version
    w.pad(2048);
    return std::move(w.data);
}

Bytes ISO9660Bridge::isoTerminator() {
    ByteWriter w;
    w.u8(255);
    w.ascii("CD001", 5);
    w.u8(1);
    w.pad(2048);
    return std::move(w.data);
}

// Walks the tree breadth first from the first entry of `dirs`, which must not be empty; the other
// directories are found through their parents. A parent gets its number, counted from 1, before
// its children are queued, so the lookup below finds it. The root names itself as parent.
Bytes ISO9660Bridge::isoPathTable(const std::vector<UDFNode*>& dirs, bool littleEndian) {
    std::vector<const UDFNode*> order;
    std::unordered_map<const UDFNode*, std::int64_t> number;
    std::deque<const UDFNode*> queue{dirs.front()};
    while (!queue.empty()) {
        const UDFNode* dir = queue.front();
        queue.pop_front();
        order.push_back(dir);
        number[dir] = std::int64_t(order.size());
        for (const UDFNode* child : sortedChildren(*dir)) {
            if (child->isDir) queue.push_back(child);
        }
    }
    ByteWriter w;
    for (const UDFNode* dir : order) {
        std::string name = dir->parent ? identifier(*dir) : std::string(1, '\0');
        std::int64_t parent = dir->parent ? number[dir->parent] : 1;
        auto n = std::int64_t(name.size());
        w.u8(n);
        w.u8(0);
        littleEndian ? w.le32(dir->isoBlock) : w.u32(dir->isoBlock);
        littleEndian ? w.le16(parent) : w.u16(parent);
        w.ascii(name, name.size());
        // Eight bytes stand before the name, so here an odd length needs the filler, the reverse
        // of a directory record: "VIDEO_TS" takes 16 bytes without one.
        if (n % 2 == 1) w.u8(0);
    }
    return std::move(w.data);
}

Bytes ISO9660Bridge::isoDirectory(const UDFNode& dir, std::int64_t partitionStart) const {
    ByteWriter w;
    auto add = [&](std::string_view name, std::int64_t extent, std::int64_t size, bool isDir) {
        std::int64_t record = recordBytes(std::int64_t(name.size()));
        // The same test as in directoryBytes. It works on the offset in this buffer, so the
        // directory must be written from a sector start.
        if (std::int64_t(w.size() % 2048) + record > 2048) w.align(2048);
        isoRecord(w, name, extent, size, isDir);
    };
    // The root has no parent, so its ".." record points back to itself.
    const UDFNode& parent = dir.parent ? *dir.parent : dir;
    add(std::string_view("\0", 1), dir.isoBlock, dir.isoDirBytes, true);
    add(std::string_view("\1", 1), parent.isoBlock, parent.isoDirBytes, true);
    for (const UDFNode* child : sortedChildren(dir)) {
        if (child->isDir) {
            add(identifier(*child), child->isoBlock, child->isoDirBytes, true);
        } else {
            // A file's block counts from the start of the UDF partition, while ISO 9660 counts
            // from the start of the volume, hence the sum. `isoBlock` is used as it stands.
            add(identifier(*child), child->dataBlock + partitionStart, child->dataBytes, false);
        }
    }
    w.pad(size_t(dir.isoDirBytes));
    return std::move(w.data);
}

} // namespace tamber
