#pragma once
// A Photoshop document imported as a menu source: what was taken from it at import.
#include "model/Geometry.h"
#include "model/LayerEffects.h"
#include "model/Menu.h"
#include "model/Record.h"

#include <optional>
#include <string>
#include <vector>

namespace tamber {

struct PhotoshopLayer {
    UUID id = UUID::random();
    std::string name;
    Rect frame; // design units: the document is fitted to the design size at import
    // image: a PNG of the layer's pixels in the project's assets; text: the words and their look.
    ElementKind kind;
    double opacity = 1;
    bool hidden = false;
    std::optional<LayerEffects> effects;
    bool isBackground = false;     // shown as a menu's background, not as an element
    bool buttonable = true;        // may become a button
    std::optional<bool> dropZone;  // a drop area for media; only true counts

    static constexpr auto fields() {
        return std::tuple{field("id", &PhotoshopLayer::id),
                          field("name", &PhotoshopLayer::name),
                          field("frame", &PhotoshopLayer::frame),
                          field("kind", &PhotoshopLayer::kind),
                          field("opacity", &PhotoshopLayer::opacity),
                          field("hidden", &PhotoshopLayer::hidden),
                          field("effects", &PhotoshopLayer::effects),
                          field("isBackground", &PhotoshopLayer::isBackground),
                          field("buttonable", &PhotoshopLayer::buttonable),
                          field("dropZone", &PhotoshopLayer::dropZone)};
    }
    friend bool operator==(const PhotoshopLayer& a, const PhotoshopLayer& b) { return recordsEqual(a, b); }
};

struct PhotoshopFile {
    UUID id = UUID::random();
    std::string name;
    std::string path; // the document
    int width = 0;    // pixels
    int height = 0;
    std::optional<std::string> preview; // a PNG of the composite picture, when the document has one
    std::vector<PhotoshopLayer> layers; // drawing order, the first at the back

    // The first layer flagged as the document's background.
    const PhotoshopLayer* background() const;
    // The layers that can be shown as menu elements (not background), hidden ones included.
    std::vector<PhotoshopLayer> placeable() const;

    static constexpr auto fields() {
        return std::tuple{field("id", &PhotoshopFile::id),       field("name", &PhotoshopFile::name),
                          field("path", &PhotoshopFile::path),   field("width", &PhotoshopFile::width),
                          field("height", &PhotoshopFile::height), field("preview", &PhotoshopFile::preview),
                          field("layers", &PhotoshopFile::layers)};
    }
    friend bool operator==(const PhotoshopFile& a, const PhotoshopFile& b) { return recordsEqual(a, b); }
};

} // namespace tamber
