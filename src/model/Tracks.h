#pragma once
// The further sound tracks and the subtitle tracks of a video.
#include "model/Language.h"
#include "model/Record.h"

#include <optional>
#include <string>

namespace tamber {

struct SoundTrack {
    UUID id = UUID::random();
    std::string language = "en";     // two-letter code of Language::all()
    std::optional<std::string> path; // a sound file of its own; none: a stream of the title's file
    // For a stream of the title's own file, its position among the file's sound streams (0 is the
    // first); a track made from a sound file holds 1.
    int stream = 1;
    bool commentary = false;
    std::optional<double> volume; // gain in dB; none: unchanged

    const Language& lang() const { return Language::find(language); }

    static constexpr auto fields() {
        return std::tuple{field("id", &SoundTrack::id),         field("language", &SoundTrack::language),
                          field("path", &SoundTrack::path),     field("stream", &SoundTrack::stream),
                          field("commentary", &SoundTrack::commentary), field("volume", &SoundTrack::volume)};
    }
    friend bool operator==(const SoundTrack& a, const SoundTrack& b) { return recordsEqual(a, b); }
};

struct SubtitleColour {
    TAMBER_RAW_ENUM(SubtitleColour, white, yellow, cyan, green, magenta)
};

struct SubtitleAlign {
    TAMBER_RAW_ENUM(SubtitleAlign, left, centre, right)
};

struct SubtitleTrack {
    UUID id = UUID::random();
    std::string language = "en";
    std::string path;          // the SRT or WebVTT file
    bool shownAtStart = false; // on as the video starts; otherwise the viewer turns them on
    double offset = 0;         // seconds added to every cue time
    double size = 1;           // factor of the normal text size
    bool top = false;          // at the top of the picture instead of the bottom
    double lift = 0;           // how far the text is raised away from its edge
    double outline = 1;        // outline width around the letters (0: none)
    bool yellow = false;       // the colour flag of older files; used only when colour is absent
    std::optional<SubtitleColour> colour;
    std::optional<SubtitleAlign> align; // none: centre
    bool forced = false;                // shown even with subtitles off
    double speed = 1;                   // cue times are multiplied by it first; 0 or less counts as 1

    const Language& lang() const { return Language::find(language); }

    static constexpr auto fields() {
        return std::tuple{field("id", &SubtitleTrack::id),
                          field("language", &SubtitleTrack::language),
                          field("path", &SubtitleTrack::path),
                          field("shownAtStart", &SubtitleTrack::shownAtStart),
                          field("offset", &SubtitleTrack::offset),
                          field("size", &SubtitleTrack::size),
                          field("top", &SubtitleTrack::top),
                          field("lift", &SubtitleTrack::lift),
                          field("outline", &SubtitleTrack::outline),
                          field("yellow", &SubtitleTrack::yellow),
                          field("colour", &SubtitleTrack::colour),
                          field("align", &SubtitleTrack::align),
                          field("forced", &SubtitleTrack::forced),
                          field("speed", &SubtitleTrack::speed)};
    }
    friend bool operator==(const SubtitleTrack& a, const SubtitleTrack& b) { return recordsEqual(a, b); }
};

} // namespace tamber
