#pragma once
// The Video CD's entry in the table of disc kinds: a bin and cue image in its disc folder, with
// no file list and no UDF image after it.
#include "encode/DiscKind.h"

namespace tamber {

const DiscKind& vcdKind();

// The Video CD's rate limits and encoder settings: one fixed rate for every title, whatever the
// plan says.
DiscKindFacts vcdFacts();

} // namespace tamber
