#pragma once
// The merged picture in the image-data section at the end of the file. Debian's Qt has no
// Photoshop decoder, so we decode it ourselves: raw, PackBits or ZIP, 8, 16 or 32 bits, grey,
// indexed, RGB or CMYK.
#include "photoshop/LayerRecords.h"

#include <QImage>

namespace tamber::PSDReader {

struct CompositeFormat {
    LayerFormat layer;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int channels = 0; // as the header counts them, alpha and spot channels included
};

// Null when the picture is beyond the limits or the mode's colours are missing; throws
// PSDError::damaged when the section is missing or its bytes cannot fill the picture.
QImage composite(Reader& r, const CompositeFormat& format, const Limits& limits, Budget& budget);

} // namespace tamber::PSDReader
