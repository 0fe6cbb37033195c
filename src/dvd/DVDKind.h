#pragma once
// DVD-Video's entry in the table of disc kinds.
#include "encode/DiscKind.h"

namespace tamber {

const DiscKind& dvdKind();

// DVD's rate limits and encoder settings: an MPEG-2 picture of at most 8 Mb/s inside the
// 10.08 Mb/s program stream.
DiscKindFacts dvdFacts(const Project& project);

} // namespace tamber
