#pragma once
// What a build makes: a burned disc, a disc image or only the disc folder. The raw strings are
// what the build sheet stores; any other stored text reads as no choice.
#include "model/RawEnum.h"

namespace tamber {

struct OutputChoice {
    TAMBER_RAW_ENUM(OutputChoice, burn, image, folder)
};

} // namespace tamber
