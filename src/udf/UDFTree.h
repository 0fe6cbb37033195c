#pragma once
// The file tree of a disc image: one node per directory or file, with the sectors and numbers
// the layout gives it. Children stay in insertion order; listings sort them when written.
#include "udf/ImageFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

struct UDFNode {
    std::string name;  // "" for the root
    bool isDir = false;
    std::vector<std::unique_ptr<UDFNode>> children;
    std::optional<ImageFile> file;
    std::int64_t feBlock = 0;      // file entry, in the partition that holds the file entries
    std::int64_t dataBlock = 0;    // directories: identifier descriptors; files: their bytes
    std::int64_t dataBytes = 0;    // directories: identifier descriptor bytes; files: their size
    UDFNode* parent = nullptr;
    std::int64_t uniqueID = 0;
    std::int64_t isoBlock = 0;     // v102: absolute sector of the ISO 9660 directory extent
    std::int64_t isoDirBytes = 0;  // v102: its length, whole sectors
};

// Children in ascending name order (code-point order of UTF-8), equal names in insertion order.
std::vector<const UDFNode*> sortedChildren(const UDFNode& node);

struct UDFTree {
    std::unique_ptr<UDFNode> root;
    std::vector<UDFNode*> files;  // in the order of the file list: file entries and data follow it
    std::vector<UDFNode*> dirs;   // depth first in insertion order, root first

    // Every path must have at least one component.
    static UDFTree build(const std::vector<ImageFile>& files, const std::vector<std::vector<std::string>>& emptyDirs);
};

} // namespace tamber
