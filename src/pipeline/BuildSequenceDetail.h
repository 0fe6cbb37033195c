#pragma once
// The sequence with the disc kind given, for tests that stand in an author of their own.
#include "pipeline/BuildSequence.h"

namespace tamber::BuildSequence {

Result run(BuildContext& ctx, const DiscKind& kind, const Options& options, const Front& front);

} // namespace tamber::BuildSequence
