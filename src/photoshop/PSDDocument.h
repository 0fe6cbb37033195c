#pragma once
// A Photoshop document as read: its size, merged picture, light angle and layers.
#include "model/Geometry.h"
#include "photoshop/PSDValue.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

// A rectangle in document pixels, y downwards. Bounds read from a file may be inverted, so the
// width and height can be negative; coordinates stay in 64 bits so no sum of them overflows.
struct PSDRect {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PSDRect&, const PSDRect&) = default;
};

struct PSDLayer {
    std::string name;
    PSDRect rect;
    // Premultiplied RGBA of exactly the bounds' size; null for an empty or oversized layer, once the
    // document's pictures have used up their budget, or when the picture could not be made.
    QImage image;
    double opacity = 1;
    bool hidden = false;
    std::optional<std::string> text;
    std::optional<double> fontSize;
    std::optional<RGBA> textColor;
    std::optional<std::string> fontName;
    std::vector<std::string> fontNames;
    // The name of the record that opened the innermost enclosing group.
    std::optional<std::string> group;
    // The raw effects descriptor ("lmfx" or "lfx2").
    std::optional<PSDDict> effects;
};

struct PSDDocument {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int depth = 8; // bits per channel: 8 or 16
    int mode = 3;  // 1 grey, 3 RGB
    // Bottom-most first; group markers give no entry.
    std::vector<PSDLayer> layers;
    // The merged picture; null when the file has none we can decode.
    QImage composite;
    // Degrees; 120 when the file does not say.
    double globalAngle = 120;

    // The font names of all layers, each once, in first-seen order.
    std::vector<std::string> fonts() const;
};

} // namespace tamber
