#pragma once
// How a disc kind's encodes are made: its video encoder, its sound and multiplex arguments, and
// the few choices the title, menu and slideshow jobs and the copy-or-encode decision make for
// it. Each kind's folder fills them in its facts; the jobs read them here instead of naming the
// kind.
#include "encode/EncoderTarget.h"
#include "model/Project.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

struct EncoderSettings {
    using Args = std::vector<std::string>;

    // One encode's picture as the kind's video encoder takes it.
    struct Video {
        const Project& project;
        const Encoder::Target& target;
        std::int64_t rate;                        // average bit/s
        std::int64_t group;                       // the most pictures in a group
        bool still;                               // a still menu: every picture a key picture
        const std::optional<std::string>& hdr10;  // the x265 HDR10 text of a title that keeps its HDR
    };

    // Where the forced key pictures go: at every chapter, or (DVD) at every chapter and never
    // more than 0.6 s apart, so that each chapter's cell starts on a group.
    enum class KeyPictures { atChapters, chapterSpans };

    // Which rules decide whether a video's picture can be copied onto the disc.
    enum class Copy { never, standardDefinition, highDefinition, ultraHD };

    // The video encoder's arguments; a kind without `mux` gives its sound and multiplex here too.
    std::function<Args(const Video& video)> video;
    // The multiplexer's arguments after the sound's.
    std::function<Args(const Project& project)> mux;
    // The encoder of uncompressed sound: "pcm_s16be", "pcm_bluray".
    std::string lpcmCodec;
    // Every sound of the disc is resampled to this rate.
    int sampleRate = 48000;
    KeyPictures keyPictures = KeyPictures::atChapters;
    // The project's two-pass choice applies to the kind's titles.
    bool twoPass = false;
    // Titles carry the item's added sound tracks and subtitle streams.
    bool extraTracks = true;
    // Extra sound tracks and subtitle streams take part of the title's peak rate, which the
    // title's picture then gives up.
    bool sharedPeakRate = false;
    // A title's HDR10 picture stays HDR10 instead of being tone mapped.
    bool keepsHDR = false;
    // Subtitles are drawn for a 1920 × 1080 frame whatever the picture's size.
    bool fullHDSubtitles = false;
    // The packet identifier of the k-th sound and subtitle stream; none when the multiplexer
    // numbers them itself.
    std::function<int(int k)> soundStream;
    std::function<int(int k)> subtitleStream;
    // How long a still menu's encode lasts, seconds.
    double stillMenuSeconds = 0.5;
    Copy copy = Copy::never;
    // Why a kind that copies nothing encodes every video: "Video CD (always encoded to its fixed format)".
    std::string neverCopied;
    // The highest AC-3 rate a copied sound track may have, bit/s.
    std::int64_t copiedSoundCeiling = 0;
};

} // namespace tamber
