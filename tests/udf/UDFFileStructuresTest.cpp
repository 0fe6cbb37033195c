/*
 * Checks how files and directories are described in UDF, using small node trees whose block
 * numbers are set by hand. File entries are built for chosen sizes and their allocation
 * descriptors read back as extents, and identifiers are built for parent, directory and file
 * entries. The tests run the two versions side by side because entry offsets, descriptor sizes and
 * stored unique IDs differ between them.
 */
#include "ImageBytes.h"
#include "udf/UDFFileStructures.h"

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::test;

namespace {

struct Extent {
    std::int64_t length, block;
    bool operator==(const Extent&) const = default;
};

std::vector<Extent> extentsOf(std::int64_t size, UDFVersion version) {
    UDFDescriptors d(version, "L", ImageTime{});
    UDFNode file;
    file.dataBytes = size;
    file.dataBlock = 100;
    Bytes entry = UDFFileStructures(d).fileEntry(file, 50, 0);
    bool v102 = version == UDFVersion::v102;
    // Version 1.02 uses the file entry with 8-byte descriptors, 2.50 the extended one with 16-byte
    // descriptors. The descriptors' total length stands just before them, and the loop runs for as
    // many bytes as it says.
    size_t lengthAt = v102 ? 172 : 212, start = v102 ? 176 : 216, step = v102 ? 8 : 16;
    std::vector<Extent> extents;
    for (size_t at = start; at < start + size_t(le32At(entry, lengthAt)); at += step) {
        extents.push_back({le32At(entry, at), le32At(entry, at + 4)});
        if (!v102) {
            EXPECT_EQ(le16At(entry, at + 8), 0) << "file data lies in the physical partition";
        }
    }
    return extents;
}

UDFNode* addChild(UDFNode& parent, std::string name, bool isDir) {
    parent.children.push_back(std::make_unique<UDFNode>());
    // The node is owned through a pointer, so this address stays valid when later children make
    // the vector grow.
    UDFNode* child = parent.children.back().get();
    child->name = std::move(name);
    child->isDir = isDir;
    child->parent = &parent;
    return child;
}

} // namespace

TEST(UDFFileStructures, FileExtents) {
    struct Case {
        std::int64_t size;
        std::vector<Extent> expected;
    };
    // An extent's length has 30 bits, and the largest whole number of blocks below that limit is
    // 524,287, or 1,073,739,776 bytes. Three gigabytes therefore need three full extents and 6144
    // bytes more. An empty file still gets one descriptor, of length zero.
    Case cases[] = {
        {0, {{0, 100}}},
        {5000, {{5000, 100}}},
        {1'073'739'776, {{1'073'739'776, 100}}},
        {1'073'739'777, {{1'073'739'776, 100}, {1, 100 + 524'287}}},
        {3'221'225'472,
         {{1'073'739'776, 100}, {1'073'739'776, 100 + 524'287}, {1'073'739'776, 100 + 2 * 524'287}, {6144, 100 + 3 * 524'287}}},
    };
    for (const Case& c : cases) {
        for (UDFVersion version : {UDFVersion::v102, UDFVersion::v250}) {
            EXPECT_EQ(extentsOf(c.size, version), c.expected) << c.size;
        }
    }
}

TEST(UDFFileStructures, DirectoriesAndIdentifiers) {
    for (UDFVersion version : {UDFVersion::v102, UDFVersion::v250}) {
        SCOPED_TRACE(version == UDFVersion::v102 ? "v102" : "v250");
        UDFDescriptors d(version, "L", ImageTime{});
        UDFFileStructures s(d);
        UDFNode root;
        root.isDir = true;
        root.feBlock = 2;
        UDFNode* bdmv = addChild(root, "BDMV", true);
        addChild(root, "CERTIFICATE", true);
        UDFNode* file = addChild(*bdmv, "VIDEO_TS.IFO", false);
        file->feBlock = 9;
        file->uniqueID = 0x12345678;

        EXPECT_EQ(le16At(s.fileEntry(root, 2, 0), 48), 3) << "link count with two sub-directories";
        EXPECT_EQ(le16At(s.fileEntry(*bdmv, 4, 0), 48), 1) << "link count with only files";

        Bytes parent = s.fid("", root, true, 3, 0);
        EXPECT_EQ(parent.size(), 40u);
        // 0x08 marks the parent entry and 0x02 a directory. It has no name, so its 38 bytes are
        // rounded up to 40.
        EXPECT_EQ(parent[18], 0x0A);
        EXPECT_EQ(le32At(parent, 24), 2) << "the root's parent entry points at the root";

        Bytes entry = s.fid(file->name, *file, false, 5, 1);
        EXPECT_EQ(entry.size(), 52u);
        // The identifier length counts the compression byte before the 12 characters, and 38 + 13
        // = 51 is rounded up to 52.
        EXPECT_EQ(entry[19], 13);
        // The last argument of fid ends up here, as the partition the entry's address refers to.
        EXPECT_EQ(le16At(entry, 28), 1);
        EXPECT_EQ(le32At(entry, 32), version == UDFVersion::v250 ? 0x12345678 : 0);
        EXPECT_EQ(s.fid("CERTIFICATE", *root.children[1], false, 5, 0)[18], 0x02);
    }
}

TEST(UDFFileStructures, NonAsciiBytesLeaveNames) {
    // Both bytes of the accented letter go and nothing takes their place, unlike the underscore in
    // an ISO volume label.
    EXPECT_EQ(UDFFileStructures::asciiName("Caf\xC3\xA9.txt"), "Caf.txt");
    EXPECT_EQ(UDFFileStructures::entryBytes("Caf\xC3\xA9.txt"), 48);  // 38 + 8, made a multiple of 4
}
