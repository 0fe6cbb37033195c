#pragma once
// The stream attributes of one DVD domain as the IFO files record them.
#include "model/ByteWriter.h"

#include <set>
#include <string>
#include <vector>

namespace tamber {

struct DVDAttributes {
    struct Sound {
        std::string lang;
        bool commentary = false;
        bool operator==(const Sound&) const = default;
    };
    struct TitleStreams {
        Bytes audio; // count (2) and 8 bytes per sound
        Bytes subs;  // count (2) and 6 bytes per subtitle stream
    };

    bool pal = false;  // 625/50 instead of 525/60
    bool wide = false; // 16:9 instead of 4:3
    bool lpcm = false; // LPCM sound instead of AC-3
    std::vector<Sound> titleSounds;
    std::vector<std::string> titleSubtitles;   // language codes
    std::set<int> forcedSubtitles;             // positions in titleSubtitles

    // MPEG-2, TV system and shape; letterbox allowed only on 16:9.
    Bytes video() const;
    // One sound stream: 48 kHz stereo in this domain's coding.
    Bytes audio(const Sound& sound) const;
    // The menu's highlight stream: language "en", normal.
    Bytes subpicture() const;
    TitleStreams titleStreams() const;

    bool operator==(const DVDAttributes&) const = default;

private:
    static Bytes subtitle(const std::string& lang, bool forced);
    // The two-byte language field: the text's first two bytes, space-padded.
    static Bytes code(const std::string& lang);
};

} // namespace tamber
