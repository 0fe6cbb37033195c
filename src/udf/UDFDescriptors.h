#pragma once
// The UDF building blocks (descriptor tag with checksum and CRC, timestamps, identifiers,
// allocation descriptors) and the volume structures outside the partition: recognition
// sequence, volume descriptor sequence, integrity descriptor and anchors.
#include "udf/ImageTime.h"
#include "udf/UDFVersion.h"
#include "model/ByteWriter.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tamber {

class UDFDescriptors {
public:
    enum Tag : std::uint16_t {
        primaryTag = 1,
        anchorTag = 2,
        implUseTag = 4,
        partitionTag = 5,
        logicalTag = 6,
        unallocatedTag = 7,
        terminatingTag = 8,
        integrityTag = 9,
        fileSetTag = 256,
        fileIdentifierTag = 257,
        fileEntryTag = 261,
        extendedFileEntryTag = 266,
    };

    UDFDescriptors(UDFVersion version, std::string label, ImageTime now);

    UDFVersion version() const { return version_; }
    const std::string& label() const { return label_; }
    const ImageTime& now() const { return now_; }
    std::uint16_t revision() const { return version_ == UDFVersion::v102 ? 0x0102 : 0x0250; }

    // CRC-16 with polynomial 0x1021, initial 0, no reflection (CRC-16/XMODEM).
    std::uint16_t crc(const std::uint8_t* bytes, size_t count) const;

    // Fills the 16-byte tag in front of a descriptor built with 16 zero bytes at its start.
    Bytes tagged(std::uint16_t identifier, Bytes descriptor, std::int64_t location) const;

    // Field builders; each appends its field to `w`.
    void timestamp(ByteWriter& w) const;
    static void regid(ByteWriter& w, std::string_view identifier, std::initializer_list<std::uint8_t> suffix = {});
    void regidWithRevision(ByteWriter& w, std::string_view identifier, std::uint8_t third) const;
    static void implementationID(ByteWriter& w) { regid(w, "*Tamber", {6, 0}); }
    static void dstring(ByteWriter& w, std::string_view text, size_t width);
    static void charspec(ByteWriter& w);
    void longAD(ByteWriter& w, std::int64_t length, std::int64_t block, int partitionRef, std::int64_t uniqueID) const;
    static void shortAD(ByteWriter& w, std::int64_t length, std::int64_t block);

    // The three 2048-byte records of the volume recognition sequence: 0 "BEA01", 1 "NSR0x", 2 "TEA01".
    Bytes recognition(int index) const;

    Bytes primaryVD(std::int64_t at, int seq) const;
    Bytes implUseVD(std::int64_t at, int seq) const;
    Bytes partitionDesc(std::int64_t at, int seq, std::int64_t start, std::int64_t length) const;
    Bytes logicalVD(std::int64_t at, int seq) const;
    Bytes unallocatedSpace(std::int64_t at, int seq) const;
    Bytes terminator(std::int64_t at) const;
    Bytes lvid(std::int64_t at, std::int64_t files, std::int64_t dirs, std::int64_t nextUID,
               std::int64_t partitionLength, std::int64_t metaBlocks) const;
    Bytes anchor(std::int64_t at) const;

private:
    UDFVersion version_;
    std::string label_;
    ImageTime now_;
    std::array<std::uint16_t, 256> crcTable_{};
};

} // namespace tamber
