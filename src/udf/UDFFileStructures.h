#pragma once
// The UDF structures inside the partition: file set descriptor, (extended) file entries with
// their allocation descriptors, the metadata file entries of UDF 2.50, and the file identifier
// descriptors that make up a directory's data.
#include "udf/UDFDescriptors.h"
#include "udf/UDFTree.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tamber {

class UDFFileStructures {
public:
    // The largest extent one allocation descriptor records: the last multiple of 2048 below 2^30.
    static constexpr std::int64_t maxExtent = 0x3FFFF800;
    static constexpr std::int64_t parentEntryBytes = 40;
    static constexpr int directoryType = 4, fileType = 5, metadataType = 250, metadataMirrorType = 251;

    explicit UDFFileStructures(const UDFDescriptors& descriptors) : d_(descriptors) {}

    // The name as recorded: its UTF-8 bytes without those of 0x80 and above.
    static std::string asciiName(std::string_view name);
    // Length of a child's identifier descriptor: 38 + 1 + ASCII bytes, rounded up to 4.
    static std::int64_t entryBytes(std::string_view name);
    // Length of a directory's identifier descriptors (the parent entry and one per child).
    static std::int64_t directoryBytes(const UDFNode& dir);

    Bytes fsd(std::int64_t at, const UDFNode& root, int pref) const;
    Bytes icbTag(int fileType, int adType) const;
    Bytes fileEntry(const UDFNode& node, std::int64_t at, int pref) const;
    Bytes metadataFE(std::int64_t at, int type, std::int64_t start, std::int64_t blocks) const;
    Bytes fid(std::string_view name, const UDFNode& target, bool isParent, std::int64_t at, int pref) const;
    // The directory's identifier descriptors, each tagged with the block it starts in, unpadded.
    Bytes directoryData(const UDFNode& dir, int pref) const;

private:
    void allocationDescriptors(ByteWriter& w, const UDFNode& node, int pref) const;

    const UDFDescriptors& d_;
};

} // namespace tamber
