/*
 * Builds each volume structure as a block of bytes ready to be placed on the disc. A descriptor
 * starts as 16 zero bytes, gains its fields in on-disc order through the shared field builders,
 * and passes through tagged last, because the tag's CRC covers the finished contents. The
 * recognition records are the exception and carry no tag. Version, label, instant and CRC table
 * are set at construction and only read afterwards, so descriptors can be built in any order, but
 * the caller must pass the location where each will lie.
 */
#include "udf/UDFDescriptors.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tamber {

namespace {

bool isV102(UDFVersion v) { return v == UDFVersion::v102; }

// The volume set identifier must be unique per volume; the creation second in hexadecimal
// (at least eight upper-case digits) does that.
std::string volumeSetIdentifier(std::int64_t seconds) {
    // Twenty characters are enough for the 16 hex digits of a 64-bit value. Times before 1970
    // count as 0, and short values gain leading zeros: 255 gives "000000FF Tamber".
    char digits[20];
    auto end = std::to_chars(digits, digits + sizeof digits, std::uint64_t(std::max<std::int64_t>(seconds, 0)), 16).ptr;
    std::string hex(digits, end);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return char(std::toupper(unsigned(c))); });
    if (hex.size() < 8) hex.insert(0, 8 - hex.size(), '0');
    return hex + " Tamber";
}

} // namespace

UDFDescriptors::UDFDescriptors(UDFVersion version, std::string label, ImageTime now)
    : version_(version), label_(std::move(label)), now_(now) {
    // Each entry is the CRC of one byte value, so crc can take a byte per step instead of a bit.
    // Bits above the sixteenth pile up in value but are never tested, and the cast drops them: for
    // i = 1, seven shifts reach 0x8000, the eighth gives 0x11021, and 0x1021 is stored.
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i << 8;
        for (int bit = 0; bit < 8; ++bit) value = (value & 0x8000) ? (value << 1) ^ 0x1021 : value << 1;
        crcTable_[i] = std::uint16_t(value);
    }
}

std::uint16_t UDFDescriptors::crc(const std::uint8_t* bytes, size_t count) const {
    std::uint16_t value = 0;
    for (size_t i = 0; i < count; ++i) value = std::uint16_t((value << 8) ^ crcTable_[((value >> 8) ^ bytes[i]) & 0xFF]);
    return value;
}

Bytes UDFDescriptors::tagged(std::uint16_t identifier, Bytes descriptor, std::int64_t location) const {
    if (descriptor.size() < 16) descriptor.resize(16, 0);
    ByteWriter d{std::move(descriptor)};
    // The CRC leaves out the tag itself: a 512-byte descriptor has 496 bytes covered.
    size_t crcLength = d.size() - 16;
    d.setLE16(0, identifier);
    d.setLE16(2, isV102(version_) ? 2 : 3);
    d.data[4] = 0;
    d.data[5] = 0;
    d.setLE16(6, 1);
    d.setLE16(8, crc(d.data.data() + 16, crcLength));
    d.setLE16(10, std::int64_t(crcLength));
    d.setLE32(12, location);
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) {
        // Byte 4 holds this sum, so it is left out. The other 15 bytes include the CRC and
        // location, which is why the checksum is computed after they are set; it keeps only the
        // low eight bits.
        if (i != 4) sum += d.data[size_t(i)];
    }
    d.data[4] = std::uint8_t(sum);
    return std::move(d.data);
}

void UDFDescriptors::timestamp(ByteWriter& w) const {
    ImageTime::Civil t = now_.local();
    // The top four bits hold type 1, local time; the low twelve hold the offset in two's
    // complement, so -60 minutes is written as 0x1FC4.
    w.le16(0x1000 | (now_.offsetMinutes & 0x0FFF));
    w.le16(t.year);
    w.u8(t.month);
    w.u8(t.day);
    w.u8(t.hour);
    w.u8(t.minute);
    w.u8(t.second);
    w.zeros(3);
}

void UDFDescriptors::regid(ByteWriter& w, std::string_view identifier, std::initializer_list<std::uint8_t> suffix) {
    w.u8(0);
    w.ascii(identifier, 23, 0);
    for (std::uint8_t b : suffix) w.u8(b);
    // The suffix may have at most eight bytes, as this unsigned subtraction would wrap beyond
    // that.
    w.zeros(8 - suffix.size());
}

void UDFDescriptors::regidWithRevision(ByteWriter& w, std::string_view identifier, std::uint8_t third) const {
    std::uint16_t rev = revision();
    // The revision goes low byte first: 0x0250 becomes 0x50, 0x02.
    regid(w, identifier, {std::uint8_t(rev & 0xFF), std::uint8_t(rev >> 8), third});
}

void UDFDescriptors::dstring(ByteWriter& w, std::string_view text, size_t width) {
    std::string kept;
    for (char c : text) {
        // Bytes from 0x80 up are dropped, so a UTF-8 letter outside ASCII vanishes whole. Two
        // bytes of the width stay reserved for the leading 8 and the closing length.
        if (std::uint8_t(c) < 0x80 && kept.size() < width - 2) kept.push_back(c);
    }
    w.u8(8);
    w.ascii(kept, width - 2, 0);
    // The length counts the leading 8 too: "Disc" in a width of 32 is 8, four letters, 26 zeros,
    // then 5.
    w.u8(std::int64_t(kept.size()) + 1);
}

void UDFDescriptors::charspec(ByteWriter& w) {
    w.u8(0);
    w.ascii("OSTA Compressed Unicode", 63, 0);
}

void UDFDescriptors::longAD(ByteWriter& w, std::int64_t length, std::int64_t block, int partitionRef,
                            std::int64_t uniqueID) const {
    w.le32(length);
    w.le32(block);
    w.le16(partitionRef);
    // Both branches fill the same six bytes, keeping the descriptor at 16; for 1.02 the unique ID
    // is ignored.
    if (isV102(version_)) {
        w.zeros(6);
        return;
    }
    w.le16(0);
    w.le32(uniqueID);
}

void UDFDescriptors::shortAD(ByteWriter& w, std::int64_t length, std::int64_t block) {
    w.le32(length);
    w.le32(block);
}

Bytes UDFDescriptors::recognition(int index) const {
    static constexpr const char* names102[] = {"BEA01", "NSR02", "TEA01"};
    static constexpr const char* names250[] = {"BEA01", "NSR03", "TEA01"};
    ByteWriter w;
    w.u8(0);
    w.ascii(isV102(version_) ? names102[index] : names250[index], 5);
    w.u8(1);
    w.pad(2048);
    return std::move(w.data);
}

Bytes UDFDescriptors::primaryVD(std::int64_t at, int seq) const {
    ByteWriter w;
    w.zeros(16);
    w.le32(seq);
    w.le32(0);  // primary volume descriptor number
    dstring(w, label_, 32);
    w.le16(1);  // volume sequence number
    w.le16(1);  // maximum volume sequence number
    w.le16(2);  // interchange level
    w.le16(3);  // maximum interchange level
    w.le32(1);  // character set list
    w.le32(1);  // maximum character set list
    dstring(w, volumeSetIdentifier(now_.seconds), 128);
    charspec(w);  // descriptor character set
    charspec(w);  // explanatory character set
    w.zeros(16);  // volume abstract, volume copyright notice
    regid(w, "*Tamber");
    timestamp(w);
    implementationID(w);
    w.pad(512);  // implementation use, predecessor location, flags, reserved
    return tagged(primaryTag, std::move(w.data), at);
}

Bytes UDFDescriptors::implUseVD(std::int64_t at, int seq) const {
    ByteWriter w;
    w.zeros(16);
    w.le32(seq);
    regidWithRevision(w, "*UDF LV Info", 6);
    charspec(w);
    dstring(w, label_, 128);
    w.zeros(3 * 36);  // logical volume information 1 to 3
    implementationID(w);
    w.pad(512);
    return tagged(implUseTag, std::move(w.data), at);
}

Bytes UDFDescriptors::partitionDesc(std::int64_t at, int seq, std::int64_t start, std::int64_t length) const {
    ByteWriter w;
    w.zeros(16);
    w.le32(seq);
    w.le16(1);  // space allocated
    w.le16(0);  // partition number
    // This must name the same standard as the middle record of recognition, so both choose by
    // version.
    regid(w, isV102(version_) ? "+NSR02" : "+NSR03");
    w.zeros(128);  // no unallocated space table or bitmap
    w.le32(1);     // read-only
    w.le32(start);
    w.le32(length);
    implementationID(w);
    w.pad(512);
    return tagged(partitionTag, std::move(w.data), at);
}

Bytes UDFDescriptors::logicalVD(std::int64_t at, int seq) const {
    bool v102 = isV102(version_);
    ByteWriter w;
    w.zeros(16);
    w.le32(seq);
    charspec(w);
    dstring(w, label_, 128);
    w.le32(2048);
    regidWithRevision(w, "*OSTA UDF Compliant", 3);
    // The block number counts within the partition named by the reference: the physical one for
    // 1.02, otherwise the metadata partition mapped below. The length spans two 2048-byte blocks.
    longAD(w, 4096, 0, v102 ? 0 : 1, 0);  // where the file set descriptor lies
    // Byte length of the partition maps, then their count: 6 for the type 1 map alone, or 6 + 64 =
    // 70 with the metadata map. Changing a map below means changing these too.
    w.le32(v102 ? 6 : 70);
    w.le32(v102 ? 1 : 2);
    implementationID(w);
    w.zeros(128);
    w.le32(4096);  // integrity sequence extent
    w.le32(64);
    // Type 1 map of the physical partition: partition reference 0.
    w.u8(1);
    w.u8(6);
    w.le16(1);
    w.le16(0);
    if (!v102) {
        // Metadata partition map: partition reference 1.
        w.u8(2);
        w.u8(64);
        w.le16(0);
        regid(w, "*UDF Metadata Partition", {0x50, 0x02});
        w.le16(1);           // volume sequence number
        w.le16(0);           // partition number
        w.le32(0);           // metadata file
        w.le32(1);           // metadata mirror file
        w.le32(0xFFFFFFFF);  // no bitmap file
        w.le32(32);          // allocation unit size
        w.le16(1);           // alignment unit size
        w.u8(0);
        w.zeros(5);
    }
    return tagged(logicalTag, std::move(w.data), at);
}

Bytes UDFDescriptors::unallocatedSpace(std::int64_t at, int seq) const {
    ByteWriter w;
    w.zeros(16);
    w.le32(seq);
    w.le32(0);
    return tagged(unallocatedTag, std::move(w.data), at);
}

Bytes UDFDescriptors::terminator(std::int64_t at) const {
    return tagged(terminatingTag, Bytes(512, 0), at);
}

Bytes UDFDescriptors::lvid(std::int64_t at, std::int64_t files, std::int64_t dirs, std::int64_t nextUID,
                           std::int64_t partitionLength, std::int64_t metaBlocks) const {
    bool v102 = isV102(version_);
    // One entry per partition map in logicalVD. The free space and size tables below each need
    // this many entries, in the same order as the maps.
    int partitions = v102 ? 1 : 2;
    ByteWriter w;
    w.zeros(16);
    timestamp(w);
    w.le32(1);  // closed
    w.zeros(8);  // next integrity extent
    w.le64(nextUID);
    w.zeros(24);
    w.le32(partitions);
    // 32 bytes of implementation identifier, two 4-byte counts and three 2-byte revisions make 46.
    w.le32(46);  // length of implementation use
    w.zeros(4 * size_t(partitions));  // free space table
    w.le32(partitionLength);
    if (!v102) w.le32(metaBlocks);
    implementationID(w);
    w.le32(files);
    w.le32(dirs);
    w.le16(revision());  // minimum read revision
    w.le16(revision());  // minimum write revision
    w.le16(revision());  // maximum write revision
    return tagged(integrityTag, std::move(w.data), at);
}

Bytes UDFDescriptors::anchor(std::int64_t at) const {
    ByteWriter w;
    w.zeros(16);
    // Each sequence has 32768 bytes, or 16 sectors, so the main one at sector 32 ends right where
    // the reserve begins at 48.
    w.le32(32768);  // main volume descriptor sequence
    w.le32(32);
    w.le32(32768);  // reserve volume descriptor sequence
    w.le32(48);
    w.pad(512);
    return tagged(anchorTag, std::move(w.data), at);
}

} // namespace tamber
