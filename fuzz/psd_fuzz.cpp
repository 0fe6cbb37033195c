// Any bytes given to the Photoshop reader end in a document or one of its sentences: never a
// crash, an undefined operation or an allocation beyond the (lowered) limits.
#include "photoshop/PSDEffects.h"
#include "photoshop/PSDReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamber;
    // Small enough that -malloc_limit_mb catches any allocation the limits do not bound.
    PSDReader::Limits limits;
    limits.pixels = 1 << 20;
    limits.totalPixels = 1 << 21;
    try {
        const PSDDocument document = PSDReader::read({data, size}, limits);
        document.fonts();
        for (const PSDLayer& layer : document.layers)
            if (layer.effects) layerEffectsFromPSD(*layer.effects, 1, document.globalAngle);
        PSDReader::mergedPicture({data, size}, limits);
    } catch (const PSDError&) {
    }
    return 0;
}
