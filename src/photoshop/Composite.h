#pragma once
// The merged picture in the image-data section at the end of the file. Debian's Qt has no
// Photoshop decoder, so we decode it ourselves: raw, PackBits or ZIP, 8 or 16 bits, grey or RGB.
#include "photoshop/LayerRecords.h"

#include <QImage>

namespace tamber::PSDReader {

struct CompositeFormat {
    LayerFormat layer;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int channels = 0; // as the header counts them, alpha and spot channels included
};

// Null when the section is missing, damaged or beyond the limits.
QImage composite(Reader& r, const CompositeFormat& format, const Limits& limits, Budget& budget);

} // namespace tamber::PSDReader
