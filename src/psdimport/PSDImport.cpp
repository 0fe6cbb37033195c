// A read Photoshop document as a PhotoshopFile: the background first, then every layer with a
// picture or words, placed in design units and written as PNGs into the assets folder.
#include "psdimport/PSDImport.h"

#include "model/UUID.h"
#include "photoshop/PSDEffects.h"
#include "photoshop/PSDError.h"
#include "psdimport/PSDImportDetail.h"

#include <cmath>
#include <vector>

namespace tamber::PSDImport {

namespace fs = std::filesystem;

namespace {

constexpr double backgroundCover = 0.9; // of the document's width and of its height
constexpr double buttonShare = 0.25;    // of the design area
constexpr double dropZoneLeast = 1.0 / 12, dropZoneMost = 0.6;
constexpr double dropZoneMargin = 0.01; // of the design width and height, on each side
constexpr double dropZoneFill = 0.85;
constexpr double smallestText = 8;

bool coversDocument(const PSDLayer& layer, const PSDDocument& document) {
    if (layer.text || layer.image.isNull()) return false;
    return double(layer.rect.width) >= backgroundCover * double(document.width) &&
           double(layer.rect.height) >= backgroundCover * double(document.height);
}

PhotoshopLayer backgroundLayer(std::string name, const fs::path& png, Size design) {
    PhotoshopLayer layer;
    layer.name = std::move(name);
    layer.frame = {0, 0, design.width, design.height};
    layer.kind = ElementKind::image(png.string());
    layer.isBackground = true;
    return layer;
}

// The words of a type layer in their first look, before fitting: the size scaled to the design
// (the font size, or three quarters of the layer's height when the file gives none).
TextStyle typeStyle(const PSDLayer& layer, double sy) {
    TextStyle style;
    style.string = *layer.text;
    const bool sized = layer.fontSize && std::isfinite(*layer.fontSize);
    const double h = sized ? *layer.fontSize : 0.75 * double(layer.rect.height);
    style.size = std::max(smallestText, std::round(sy * h));
    style.color = layer.textColor.value_or(RGBA{1, 1, 1, 1});
    if (layer.fontName) {
        style.font = *layer.fontName;
        style.bold = false;
    }
    style.align = TextAlign::left;
    style.shadow = false;
    style.outlined = false;
    style.outlineColor = RGBA{0, 0, 0, 1};
    return style;
}

bool isDropZone(const Rect& frame, const QImage& picture, Size design) {
    const double area = design.width * design.height;
    const double own = frame.absWidth() * frame.absHeight();
    if (own < dropZoneLeast * area || own > dropZoneMost * area) return false;
    const double mx = dropZoneMargin * design.width, my = dropZoneMargin * design.height;
    const bool inside = frame.minX() >= -mx && frame.minY() >= -my && frame.maxX() <= design.width + mx &&
                        frame.maxY() <= design.height + my;
    if (!inside) return false;
    return filledShare(picture) >= dropZoneFill;
}

} // namespace

PhotoshopFile file(const PSDDocument& document, const fs::path& url, Size design, const fs::path& assets) {
    // A document without a size cannot be placed; the reader never gives one, but values come from files.
    if (document.width <= 0 || document.height <= 0) throw PSDError::damaged();
    fs::create_directories(assets);

    const std::string base = url.stem().string();
    PictureFiles pictures(assets, base, UUID::random().text().substr(0, 6));
    PhotoshopFile result;
    result.name = base;
    result.path = url.string();
    result.width = int(document.width);
    result.height = int(document.height);
    if (!document.composite.isNull()) result.preview = pictures.write(document.composite, "Flattened").string();

    std::vector<const PSDLayer*> kept;
    for (const PSDLayer& layer : document.layers)
        if (!layer.image.isNull() || layer.text) kept.push_back(&layer);

    auto next = kept.begin();
    if (!kept.empty() && coversDocument(*kept.front(), document)) {
        const PSDLayer& bottom = *kept.front();
        result.layers.push_back(backgroundLayer(bottom.name, pictures.write(bottom.image, "Background"), design));
        ++next;
    } else if (kept.empty() && !document.composite.isNull()) {
        const fs::path png = pictures.write(document.composite, "Background");
        result.layers.push_back(backgroundLayer("Background", png, design));
    }

    const double sx = design.width / double(document.width);
    const double sy = design.height / double(document.height);
    const double area = design.width * design.height;
    for (; next != kept.end(); ++next) {
        const PSDLayer& source = **next;
        PhotoshopLayer layer;
        layer.name = source.name;
        layer.frame = {double(source.rect.x) * sx, double(source.rect.y) * sy, double(source.rect.width) * sx,
                       double(source.rect.height) * sy};
        if (source.text && !source.text->empty()) {
            TextStyle style = typeStyle(source, sy);
            layer.frame = fitText(style, layer.frame);
            layer.kind = ElementKind::text(std::move(style));
        } else if (!source.image.isNull()) {
            layer.kind = ElementKind::image(pictures.write(source.image, label(source.name)).string());
            layer.buttonable = layer.frame.absWidth() * layer.frame.absHeight() <= buttonShare * area;
            layer.dropZone = isDropZone(layer.frame, source.image, design);
        } else {
            continue;
        }
        layer.opacity = source.opacity;
        layer.hidden = source.hidden;
        if (source.effects) layer.effects = layerEffectsFromPSD(*source.effects, sy, document.globalAngle);
        result.layers.push_back(std::move(layer));
    }
    return result;
}

} // namespace tamber::PSDImport
