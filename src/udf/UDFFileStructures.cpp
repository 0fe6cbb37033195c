#include "udf/UDFFileStructures.h"

namespace tamber {

namespace {

std::int64_t blocksOf(std::int64_t bytes) { return (bytes + 2047) / 2048; }

std::int64_t childDirectories(const UDFNode& node) {
    std::int64_t count = 0;
    for (const auto& child : node.children) count += child->isDir ? 1 : 0;
    return count;
}

} // namespace

std::string UDFFileStructures::asciiName(std::string_view name) {
    std::string kept;
    for (char c : name) {
        if (std::uint8_t(c) < 0x80) kept.push_back(c);
    }
    return kept;
}

std::int64_t UDFFileStructures::entryBytes(std::string_view name) {
    std::int64_t length = 38 + 1 + std::int64_t(asciiName(name).size());
    return (length + 3) / 4 * 4;
}

std::int64_t UDFFileStructures::directoryBytes(const UDFNode& dir) {
    std::int64_t bytes = parentEntryBytes;
    for (const auto& child : dir.children) bytes += entryBytes(child->name);
    return bytes;
}

Bytes UDFFileStructures::fsd(std::int64_t at, const UDFNode& root, int pref) const {
    ByteWriter w;
    w.zeros(16);
    d_.timestamp(w);
    w.le16(3);  // interchange level
    w.le16(3);  // maximum interchange level
    w.le32(1);  // character set list
    w.le32(1);  // maximum character set list
    w.le32(0);  // file set number
    w.le32(0);  // file set descriptor number
    UDFDescriptors::charspec(w);
    UDFDescriptors::dstring(w, d_.label(), 128);
    UDFDescriptors::charspec(w);
    UDFDescriptors::dstring(w, d_.label(), 32);
    w.zeros(64);  // copyright and abstract file identifiers
    d_.longAD(w, 2048, root.feBlock, pref, 0);
    d_.regidWithRevision(w, "*OSTA UDF Compliant", 3);
    w.pad(512);  // next extent, system stream directory, reserved
    return d_.tagged(UDFDescriptors::fileSetTag, std::move(w.data), at);
}

Bytes UDFFileStructures::icbTag(int type, int adType) const {
    ByteWriter w;
    w.le32(0);  // prior recorded number of direct entries
    w.le16(4);  // strategy type
    w.le16(0);  // strategy parameter
    w.le16(1);  // maximum number of entries
    w.u8(0);
    w.u8(type);
    w.zeros(6);  // parent ICB location
    w.le16(adType);
    return std::move(w.data);
}

void UDFFileStructures::allocationDescriptors(ByteWriter& w, const UDFNode& node, int pref) const {
    bool v102 = d_.version() == UDFVersion::v102;
    auto put = [&](std::int64_t length, std::int64_t block, int partitionRef) {
        if (v102) {
            UDFDescriptors::shortAD(w, length, block);
        } else {
            d_.longAD(w, length, block, partitionRef, 0);
        }
    };
    if (node.isDir) {
        put(node.dataBytes, node.dataBlock, pref);
        return;
    }
    // File data always lies in the physical partition (reference 0), split into extents
    // no longer than one descriptor can record.
    std::int64_t remaining = node.dataBytes;
    std::int64_t block = node.dataBlock;
    do {
        std::int64_t length = std::min(remaining, maxExtent);
        put(length, block, 0);
        remaining -= length;
        block += blocksOf(length);
    } while (remaining > 0);
}

Bytes UDFFileStructures::fileEntry(const UDFNode& node, std::int64_t at, int pref) const {
    bool v102 = d_.version() == UDFVersion::v102;
    ByteWriter ads;
    allocationDescriptors(ads, node, pref);

    ByteWriter w;
    w.zeros(16);
    w.bytes(icbTag(node.isDir ? directoryType : fileType, v102 ? 0 : 1));
    w.le32(0xFFFFFFFF);  // owner
    w.le32(0xFFFFFFFF);  // group
    w.le32(node.isDir ? 0x14A5 : 0x1084);
    w.le16(node.isDir ? 1 + childDirectories(node) : 1);
    w.u8(0);   // record format
    w.u8(0);   // record display attributes
    w.le32(0);  // record length
    w.le64(node.dataBytes);
    if (!v102) w.le64(node.dataBytes);  // object size
    w.le64(blocksOf(node.dataBytes));
    d_.timestamp(w);  // access
    d_.timestamp(w);  // modification
    if (!v102) d_.timestamp(w);  // creation
    d_.timestamp(w);  // attribute
    w.le32(1);  // checkpoint
    if (!v102) w.le32(0);
    w.zeros(16);  // extended attribute ICB
    if (!v102) w.zeros(16);  // stream directory ICB
    UDFDescriptors::implementationID(w);
    w.le64(node.uniqueID);
    w.le32(0);  // length of extended attributes
    w.le32(std::int64_t(ads.size()));
    w.bytes(ads.data);
    return d_.tagged(v102 ? UDFDescriptors::fileEntryTag : UDFDescriptors::extendedFileEntryTag, std::move(w.data), at);
}

Bytes UDFFileStructures::metadataFE(std::int64_t at, int type, std::int64_t start, std::int64_t blocks) const {
    ByteWriter w;
    w.zeros(16);
    w.bytes(icbTag(type, 0));
    w.le32(0xFFFFFFFF);
    w.le32(0xFFFFFFFF);
    w.le32(0);  // permissions
    w.le16(1);  // file link count
    w.u8(0);
    w.u8(0);
    w.le32(0);
    w.le64(blocks * 2048);  // information length
    w.le64(blocks * 2048);  // object size
    w.le64(blocks);
    for (int i = 0; i < 4; ++i) d_.timestamp(w);
    w.le32(1);
    w.le32(0);
    w.zeros(32);
    UDFDescriptors::implementationID(w);
    w.le64(0);  // unique ID
    w.le32(0);
    w.le32(8);
    UDFDescriptors::shortAD(w, blocks * 2048, start);
    return d_.tagged(UDFDescriptors::extendedFileEntryTag, std::move(w.data), at);
}

Bytes UDFFileStructures::fid(std::string_view name, const UDFNode& target, bool isParent, std::int64_t at,
                             int pref) const {
    std::string identifier = isParent ? std::string() : asciiName(name);
    ByteWriter w;
    w.zeros(16);
    w.le16(1);  // file version number
    w.u8((isParent ? 0x08 : 0) | (target.isDir ? 0x02 : 0));
    w.u8(isParent ? 0 : std::int64_t(identifier.size()) + 1);
    d_.longAD(w, 2048, target.feBlock, pref, target.uniqueID);
    w.le16(0);  // length of implementation use
    if (!isParent) {
        w.u8(8);
        w.ascii(identifier, identifier.size());
    }
    w.align(4);
    return d_.tagged(UDFDescriptors::fileIdentifierTag, std::move(w.data), at);
}

Bytes UDFFileStructures::directoryData(const UDFNode& dir, int pref) const {
    ByteWriter w;
    auto blockHere = [&] { return dir.dataBlock + std::int64_t(w.size()) / 2048; };
    w.bytes(fid("", dir.parent ? *dir.parent : dir, true, blockHere(), pref));
    for (const UDFNode* child : sortedChildren(dir)) w.bytes(fid(child->name, *child, false, blockHere(), pref));
    return std::move(w.data);
}

} // namespace tamber
