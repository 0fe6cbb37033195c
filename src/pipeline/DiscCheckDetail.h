#pragma once
// The check's run with the kind given, for tests that stand in a branch of their own.
#include "pipeline/DiscCheck.h"

namespace tamber::DiscCheck {

void run(const BuildContext& ctx, const DiscKind::Made& made, const DiscKind& kind);

} // namespace tamber::DiscCheck
