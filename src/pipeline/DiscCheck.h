#pragma once
// The check of a finished disc: the branch of the disc's kind reads back what the author wrote
// and tests it the way a player would meet it, then the disc's size is tested against its
// capacity. Every failed test is one sentence; a few facts become notes.
#include "pipeline/DiscKinds.h"

#include <cstdint>
#include <filesystem>

namespace tamber {

class BuildContext;

namespace DiscCheck {

// The one entry, for the windowed build and both command-line modes. Logs the notes, then
// either the pass line or every problem, and throws one BuildError::check naming the first five
// problems. A kind that this version cannot build fails with the sentence that says so.
void run(const BuildContext& ctx, const DiscKind::Made& made);

// The summed size of every file inside the folder; 0 when it cannot be walked.
std::int64_t folderBytes(const std::filesystem::path& folder);

} // namespace DiscCheck
} // namespace tamber
