/*
 * Turns a flat list of files and empty directories into a tree of nodes, making each directory the
 * first time a path names it. The empty directories go in before the files' parents, which fixes
 * the insertion order. The flat list of directories is gathered last, once no more can appear.
 */
#include "udf/UDFTree.h"

#include <algorithm>

namespace tamber {

namespace {

// The returned pointer stays good while the parent gains children: the vector moves the owning
// pointers, not the nodes.
UDFNode* appendChild(UDFNode& parent, std::string name, bool isDir) {
    auto node = std::make_unique<UDFNode>();
    node->name = std::move(name);
    node->isDir = isDir;
    node->parent = &parent;
    parent.children.push_back(std::move(node));
    return parent.children.back().get();
}

// Finds or makes the directory chain of `components[0, count)` below `root`.
UDFNode* dir(UDFNode& root, const std::vector<std::string>& components, size_t count) {
    UDFNode* current = &root;
    for (size_t i = 0; i < count; ++i) {
        auto& children = current->children;
        // Only directories match, so a file of the same name does not stop one being made.
        auto found = std::find_if(children.begin(), children.end(),
                                  [&](const auto& c) { return c->isDir && c->name == components[i]; });
        current = found != children.end() ? found->get() : appendChild(*current, components[i], true);
    }
    return current;
}

void walk(UDFNode* node, std::vector<UDFNode*>& out) {
    out.push_back(node);
    for (auto& child : node->children) {
        if (child->isDir) walk(child.get(), out);
    }
}

} // namespace

std::vector<const UDFNode*> sortedChildren(const UDFNode& node) {
    std::vector<const UDFNode*> sorted;
    for (const auto& child : node.children) sorted.push_back(child.get());
    // std::string compares bytes as unsigned char, which for UTF-8 is code-point order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const UDFNode* a, const UDFNode* b) { return a->name < b->name; });
    return sorted;
}

UDFTree UDFTree::build(const std::vector<ImageFile>& files, const std::vector<std::vector<std::string>>& emptyDirs) {
    UDFTree tree;
    tree.root = std::make_unique<UDFNode>();
    tree.root->isDir = true;
    for (const auto& path : emptyDirs) dir(*tree.root, path, path.size());
    for (const auto& file : files) {
        // The last component is the file's own name: for A, B, c the count is 2, and A/B is found
        // or made.
        UDFNode* parent = dir(*tree.root, file.path, file.path.size() - 1);
        // A path listed twice gives two nodes.
        UDFNode* node = appendChild(*parent, file.path.back(), false);
        node->file = file;
        node->dataBytes = file.size;
        tree.files.push_back(node);
    }
    walk(tree.root.get(), tree.dirs);
    return tree;
}

} // namespace tamber
