#pragma once
// Measured sound levels of every sound the disc plays. A file is decoded once by ffmpeg into an
// envelope that is kept for the life of the process under the file's path, size and modification
// time; the pre-build check turns each sound's envelope into at most one warning, and the level
// meters read it at the playhead.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/AudioEnvelope.h"
#include "model/Project.h"
#include "model/UUID.h"
#include "platform/ProcessRegistry.h"

namespace tamber::AudioLevels {

// One sound of the disc in the terms of the warnings.
struct Source {
    // What the editor selects when the user picks the warning.
    struct Select {
        enum class Kind { media, menu };
        Kind kind = Kind::media;
        UUID id;
        bool operator==(const Select&) const = default;
    };

    std::string name;         // the item's or menu's name, " (music)" added for music
    std::string path;         // the sound or video file
    double start = 0;         // seconds: where the disc's use of the file begins
    std::optional<double> end; // where it ends; none: the end of the file
    double gain = 0;          // dB the disc adds
    bool loop = false;        // repeats while it plays (menu music)
    Select select;

    bool operator==(const Source&) const = default;
};

// The file's envelope: kept, being measured (then this waits for that measurement) or measured
// now, on the caller's thread. Blocks while ffmpeg runs, so it is for worker threads only; the
// caller's owner can stop that run through `children`. None for a file that cannot be decoded
// or holds less than one window of sound. Only a run that ffmpeg finished is kept.
std::optional<AudioEnvelope> envelope(const std::filesystem::path& path, ProcessRegistry* children = nullptr);

// The kept envelope only; never measures.
std::optional<AudioEnvelope> cached(const std::filesystem::path& path);

// Every sound the disc plays: each video's own sound, each slideshow's music, then each menu's
// music, in the project's order.
std::vector<Source> sources(const Project& project);

// The warning for the source, if its sound will distort or is much too loud or too quiet.
std::optional<std::string> problem(const AudioEnvelope& envelope, const Source& source);

} // namespace tamber::AudioLevels
