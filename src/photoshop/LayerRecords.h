#pragma once
// The layer records of a document and the channel image data that follows them.
#include "photoshop/ColourModes.h"
#include "photoshop/PSDDocument.h"
#include "photoshop/PSDReader.h"
#include "photoshop/Reader.h"

#include <QColorSpace>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::PSDReader {

// Pixels still allowed for the document's pictures.
struct Budget {
    std::int64_t left = 0;
    // Takes `pixels` when they fit both limits; false leaves the picture out.
    bool take(std::int64_t pixels, const Limits& limits);
};

struct LayerFormat {
    bool big = false; // PSB
    int depth = 8;
    int mode = 3;
    QColorSpace space;
    std::optional<Palette> palette; // indexed documents only
};

// Additional-information keys whose length takes 8 bytes in a PSB file.
bool isLongKey(const std::string& key);

// The records from the cursor, placed at the layer count. Throws PSDError::damaged for a record
// cut short or out of bounds; channel data that cannot be decoded only leaves planes missing.
std::vector<PSDLayer> layerRecords(Reader& r, const LayerFormat& format, const Limits& limits, Budget& budget);

} // namespace tamber::PSDReader
