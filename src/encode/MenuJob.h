#pragma once
// The encode of a menu. Everything that does not move is drawn once into a PNG in the work
// folder while the job is built (so the encode cache, which reads work files by content, sees a
// changed picture as a changed input); ffmpeg then repeats that picture for a still menu, or
// lays it over the looping background video and the moving previews; the music or silence is
// added.
#include "encode/DiscKindFacts.h"
#include "encode/EncodeJob.h"
#include "model/Project.h"

#include <cstdint>
#include <filesystem>

namespace tamber::Encoder {

// The job for a menu; `rate` is the author's bit rate (the menu uses up to twice it, within the
// kind's ceiling) and `still` says that nothing in the menu moves. Throws BuildError when the
// picture cannot be written.
EncodeJob menuJob(const DiscMenu& menu, const Project& project, const DiscKindFacts& kind, std::int64_t rate,
                  const std::filesystem::path& output, const std::filesystem::path& work, bool still);

// The menu's length in seconds: the kind's still-menu length (1 s on the Blu-ray kinds, 0.48 s
// (PAL) or 0.5 s otherwise), the loop length for a moving menu but at most 30 s.
double menuLength(const DiscMenu& menu, const DiscKindFacts& kind, bool still);

// The menu's picture in the work folder: "menu-" and the first 8 characters of its identifier,
// ".png" for a still menu, ".overlay.png" for a moving one.
std::filesystem::path menuPicture(const DiscMenu& menu, const std::filesystem::path& work, bool still);

} // namespace tamber::Encoder
