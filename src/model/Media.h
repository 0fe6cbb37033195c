#pragma once
// A title of the disc (a video or a slideshow) with its probed facts, chapters, trims, tracks
// and end action, and the timing rules every part that plays, encodes or lays out a title uses.
#include "model/DiscSettings.h"
#include "model/PlayTarget.h"
#include "model/Record.h"
#include "model/Slideshow.h"
#include "model/Tracks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

struct MediaKind {
    TAMBER_RAW_ENUM(MediaKind, video, slideshow)
};

// The facts the media probe reads from a file.
struct MediaInfo {
    std::string codec; // "Slideshow" for a slideshow item
    int width = 0;
    int height = 0;
    double fps = 0;
    double duration = 0; // seconds
    std::string audio;   // description of the main sound; empty when there is none
    std::int64_t fileSize = 0;
    bool interlaced = false;
    double pixelAspect = 1;
    std::optional<std::string> colourSpace;
    std::optional<bool> hdr;

    static constexpr auto fields() {
        return std::tuple{field("codec", &MediaInfo::codec),       field("width", &MediaInfo::width),
                          field("height", &MediaInfo::height),     field("fps", &MediaInfo::fps),
                          field("duration", &MediaInfo::duration), field("audio", &MediaInfo::audio),
                          field("fileSize", &MediaInfo::fileSize), field("interlaced", &MediaInfo::interlaced),
                          field("pixelAspect", &MediaInfo::pixelAspect),
                          field("colourSpace", &MediaInfo::colourSpace), field("hdr", &MediaInfo::hdr)};
    }
    friend bool operator==(const MediaInfo& a, const MediaInfo& b) { return recordsEqual(a, b); }
};

// A chapter mark, timed in the source file (not the kept part).
struct Chapter {
    UUID id = UUID::random();
    double time = 0;
    std::string name;

    static constexpr auto fields() {
        return std::tuple{field("id", &Chapter::id), field("time", &Chapter::time), field("name", &Chapter::name)};
    }
    friend bool operator==(const Chapter& a, const Chapter& b) { return recordsEqual(a, b); }
};

struct MediaItem {
    UUID id = UUID::random();
    std::string name;
    MediaKind kind = MediaKind::video;
    std::string path; // the video file; empty for a slideshow
    MediaInfo info;
    std::vector<Chapter> chapters;
    PlayTarget endAction = PlayTarget::lastMenu();
    std::optional<Slideshow> slideshow;   // present for slideshow items
    std::optional<double> inPoint;        // seconds into the file; none: its start
    std::optional<double> outPoint;       // none: its end
    std::optional<double> volume;         // dB on the title's own sound
    std::optional<std::string> language;  // of the title's own sound; none reads as English
    std::vector<SoundTrack> soundTracks;
    std::vector<SubtitleTrack> subtitles;
    std::optional<AspectRatio> shape;       // DVD only: this title's own picture shape
    std::optional<AudioChoice> soundFormat; // DVD only: this title's own sound coding
    std::optional<HDPicture> hdPicture;     // hdDVD and bluray only

    // Start and end of the kept part in the file's time (a slideshow: 0 and its length).
    double trimIn() const;
    double trimOut() const;
    double duration() const;
    bool isTrimmed() const;
    // Chapter starts in the title's own time, ascending, always starting with 0.
    std::vector<double> chapterTimes() const;
    // A point 0.6 s before the end where authors may place one more boundary.
    std::optional<double> endPoint() const;
    // The item pointed at another file: trims and chapters past the new end go, a name that was
    // the old file's stays in step with the file, and everything else (the id too) stays.
    MediaItem replacingFile(const std::string& newPath, const MediaInfo& newInfo) const;

    static constexpr auto fields() {
        return std::tuple{field("id", &MediaItem::id),
                          field("name", &MediaItem::name),
                          field("kind", &MediaItem::kind),
                          field("path", &MediaItem::path),
                          field("info", &MediaItem::info),
                          field("chapters", &MediaItem::chapters),
                          field("endAction", &MediaItem::endAction),
                          field("slideshow", &MediaItem::slideshow),
                          field("inPoint", &MediaItem::inPoint),
                          field("outPoint", &MediaItem::outPoint),
                          field("volume", &MediaItem::volume),
                          field("language", &MediaItem::language),
                          field("soundTracks", &MediaItem::soundTracks),
                          field("subtitles", &MediaItem::subtitles),
                          field("shape", &MediaItem::shape),
                          field("soundFormat", &MediaItem::soundFormat),
                          field("hdPicture", &MediaItem::hdPicture)};
    }
    friend bool operator==(const MediaItem& a, const MediaItem& b) { return recordsEqual(a, b); }
};

// Titles played one after another. Ids that name no media item are skipped where resolved.
struct Playlist {
    UUID id = UUID::random();
    std::string name;
    std::vector<UUID> items;
    PlayTarget endAction = PlayTarget::lastMenu();

    static constexpr auto fields() {
        return std::tuple{field("id", &Playlist::id), field("name", &Playlist::name), field("items", &Playlist::items),
                          field("endAction", &Playlist::endAction)};
    }
    friend bool operator==(const Playlist& a, const Playlist& b) { return recordsEqual(a, b); }
};

} // namespace tamber
