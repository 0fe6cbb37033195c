#pragma once
// Test-only detail of the Photoshop import: how its PNGs are named and written.
#include <QImage>

#include <filesystem>
#include <set>
#include <string>

namespace tamber::PSDImport {

// The label part of a layer's PNG name: "/" as "-", control characters dropped, at most 40
// characters.
std::string label(const std::string& layerName);

// The PNGs of one import: named base + " " + tag + " " + label + ".png", with " 2", " 3" … before
// ".png" for a name this import has used or a file already there, so no picture ever replaces
// another. Names stay within 255 bytes by shortening the base.
class PictureFiles {
public:
    PictureFiles(std::filesystem::path folder, std::string base, std::string tag);

    // The file name for the label's n-th candidate (1: without a number).
    std::string name(const std::string& label, int n) const;
    // Writes the picture as PNG under a free name for the label; returns its path. Throws
    // PSDError::damaged when the picture cannot be encoded, WriteError when it cannot be written.
    std::filesystem::path write(const QImage& picture, const std::string& label);

private:
    std::filesystem::path folder_;
    std::string base_;
    std::string tag_;
    std::set<std::string> used_;
};

} // namespace tamber::PSDImport
