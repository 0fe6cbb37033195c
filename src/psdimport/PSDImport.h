#pragma once
// A Photoshop document turned into the project's own records: a PhotoshopFile whose layers are
// PNG pictures in the project's assets folder or words with a fitted text style, every layer
// placed in the disc's menu design space, and from that a ready menu. Computations on values,
// apart from the PNGs that `file` writes; none touches the project or the editor, so all may
// run on any thread.
#include "model/Photoshop.h"
#include "photoshop/PSDDocument.h"

#include <QImage>

#include <filesystem>

namespace tamber::PSDImport {

// The document as a Photoshop file, its PNGs written into the assets folder (made when missing).
// Throws the file system's error when the folder cannot be made, PSDError::damaged when a
// picture cannot be encoded and WriteError when a PNG cannot be written; PNGs already written
// stay.
PhotoshopFile file(const PSDDocument& document, const std::filesystem::path& url, Size design,
                   const std::filesystem::path& assets);

// A new menu of the file's layers: its background layer as the background, every shown layer
// as an element, and buttons of the "(+)" layers or, without any, of the buttonable ones.
DiscMenu menu(const PhotoshopFile& file);

// The menu element that shows one layer.
MenuElement element(const PhotoshopLayer& layer);

// The frame of a type layer whose glyphs cover `ink` (design units), the style's size changed so
// the words are as wide as the box (within half to twice their size).
Rect fitText(TextStyle& style, const Rect& ink);

// The share of the picture that is more than half opaque, judged on a 64 × 64 thumbnail.
double filledShare(const QImage& picture);

} // namespace tamber::PSDImport
