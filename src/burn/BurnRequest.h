#pragma once
// What burning an image needs to know besides its file, and what the burn did. The build fills
// the request from the project and from what the author made; the burn log reads both.
#include "model/DiscSettings.h"
#include "platform/Burner.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tamber {

struct BurnRequest {
    std::string projectName;
    DiscFormat format;
    std::optional<std::string> burner;       // the drive chosen; none: the first that can
    bool cueSheet = false;                   // a Video CD's bin and cue image, burned track by track
    std::optional<std::int64_t> layerBreak;  // the sector of a dual-layer disc's layer change
};

struct BurnResult {
    std::optional<Burner> burnedOn;  // the drive the burn used, once chosen
};

} // namespace tamber
