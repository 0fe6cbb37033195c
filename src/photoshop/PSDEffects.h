#pragma once
// A Photoshop layer's effects descriptor turned into our own layer style, so menu elements made
// from Photoshop layers keep their look. Nothing here fails: what is missing takes its default.
#include "model/LayerEffects.h"
#include "photoshop/PSDValue.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tamber {

// None when the effects are switched off or none is present. `scale` turns document pixels into
// design units; `globalAngle` is the document's light angle in degrees.
std::optional<LayerEffects> layerEffectsFromPSD(const PSDDict& psd, double scale, double globalAngle);

// A colour descriptor (RGB, float RGB, grey ink or HSB), alpha 1; none when it is no colour.
std::optional<RGBA> colorFromPSD(const PSDValue* value);

// The stops of a gradient descriptor, colour and transparency merged; none without colour stops.
std::optional<std::vector<LayerEffects::Stop>> stopsFromPSD(const PSDValue* gradient);

// A Photoshop blend-mode key; keys we do not know give normal.
FXBlend fxBlendFromPSD(std::string_view key);

} // namespace tamber
