#pragma once
// DVD-Video's entry in the table of disc kinds.
#include "encode/DiscKind.h"

namespace tamber {

const DiscKind& dvdKind();

// DVD's rate limits: an 8 Mb/s picture inside the 10.08 Mb/s program stream.
DiscKindFacts dvdFacts();

} // namespace tamber
