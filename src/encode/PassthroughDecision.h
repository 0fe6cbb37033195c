#pragma once
// The copy-or-encode verdict of one video, made before authoring and held by the build context.
#include <cstdint>
#include <string>

namespace tamber::Passthrough {

struct Decision {
    bool video = false;             // the picture goes onto the disc unchanged
    bool audio = false;             // the sound may be copied
    std::string reason;             // shown to the user
    std::int64_t videoBitRate = 0;  // bit/s

    bool operator==(const Decision&) const = default;
};

} // namespace tamber::Passthrough
