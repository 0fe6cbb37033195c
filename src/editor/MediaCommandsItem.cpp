// One item's own settings: the kept part of the file, what plays after it, and its sound and
// subtitle tracks. Each is one undo step on the item found again by its id, and none when the
// item has gone or nothing changed.
#include "editor/MediaCommands.h"

#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "editor/MediaLookups.h"
#include "model/Language.h"

#include <algorithm>
#include <cctype>

namespace tamber {

// The shared path of the setters below. The item is looked up inside the edit, and an unknown id
// leaves the project as it was. The callbacks capture their arguments by reference, so change must
// run before the setter returns and must not be stored.
void MediaCommands::editItem(std::string step, const UUID& media, const std::function<void(MediaItem&)>& change) {
    if (!document_.openProject()) return;
    document_.edit(std::move(step), [&](Project& p) {
        for (MediaItem& m : p.media.mut())
            if (m.id == media) {
                change(m);
                return;
            }
    });
}

// An empty point clears that end of the trim and leaves the other as it is.
void MediaCommands::setTrim(const UUID& media, TrimEnd end, std::optional<double> point) {
    const bool in = end == TrimEnd::in;
    editItem(in ? "Set In Point" : "Set Out Point", media,
             [&](MediaItem& m) { (in ? m.inPoint : m.outPoint) = point; });
}

void MediaCommands::resetTrim(const UUID& media) {
    editItem("Reset In and Out", media, [](MediaItem& m) {
        m.inPoint.reset();
        m.outPoint.reset();
    });
}

void MediaCommands::setEndAction(const UUID& media, const PlayTarget& target) {
    editItem("Change End Action", media, [&](MediaItem& m) { m.endAction = target; });
}

// Without a track, the language is set on the item itself; with one, on the added track with that
// id, and an id that is not found changes nothing.
void MediaCommands::setSoundLanguage(const UUID& media, const std::optional<UUID>& track, const std::string& language) {
    editItem("Change Sound Language", media, [&](MediaItem& m) {
        if (!track) {
            m.language = language;
            return;
        }
        for (SoundTrack& t : m.soundTracks)
            if (t.id == *track) t.language = language;
    });
}

void MediaCommands::setCommentary(const UUID& media, const UUID& track, bool commentary) {
    editItem("Change Commentary", media, [&](MediaItem& m) {
        for (SoundTrack& t : m.soundTracks)
            if (t.id == track) t.commentary = commentary;
    });
}

void MediaCommands::addSoundTrack(const UUID& media, const SoundTrack& track) {
    editItem("Add Sound Track", media, [&](MediaItem& m) { m.soundTracks.push_back(track); });
}

void MediaCommands::removeSoundTrack(const UUID& media, const UUID& track) {
    editItem("Remove Sound Track", media,
             [&](MediaItem& m) { std::erase_if(m.soundTracks, [&](const SoundTrack& t) { return t.id == track; }); });
}

void MediaCommands::addSubtitles(const UUID& media, const std::vector<SubtitleTrack>& tracks) {
    // Returns before the edit, so addSubtitleFiles can pass an empty list when no file had cues.
    if (tracks.empty()) return;
    editItem("Add Subtitles", media,
             [&](MediaItem& m) { m.subtitles.insert(m.subtitles.end(), tracks.begin(), tracks.end()); });
}

void MediaCommands::addSubtitleFiles(const UUID& media, const std::vector<std::filesystem::path>& files) {
    if (files.empty()) return;
    // Holds copies of media and files, so it can run after addSubtitleFiles has returned. It needs
    // counts to have one entry per file, in the same order, as both are read with the same index.
    auto counted = [this, media, files](std::vector<std::optional<size_t>> counts) {
        std::vector<SubtitleTrack> added;
        std::string empty;
        for (size_t k = 0; k < files.size(); ++k) {
            // A missing count and a count of zero are treated alike. With counts 12, 0 and none,
            // the first file becomes a track and the other two are named in the status.
            if (!counts[k] || *counts[k] == 0) {
                empty += (empty.empty() ? "" : ", ") + files[k].filename().string();
                continue;
            }
            SubtitleTrack track;
            // Made absolute so that the stored path doesn't depend on the working directory;
            // /a/b/../c.srt is stored as /a/c.srt.
            track.path = std::filesystem::absolute(files[k]).lexically_normal().string();
            track.language = guessLanguage(files[k]);
            added.push_back(track);
        }
        addSubtitles(media, added);
        if (!empty.empty())
            document_.setStatus("No subtitles found in " + empty + " (SRT and WebVTT files can be used).");
    };
    MediaLookups::cueCounts(document_.pools(), document_.poster(), files, std::move(counted));
}

// The extension is compared with its dot and without case, so Film.SRT counts. The lambda takes
// unsigned char because tolower is undefined for negative values other than EOF.
bool MediaCommands::isSubtitleFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".srt" || extension == ".vtt";
}

void MediaCommands::setSubtitleLanguage(const UUID& media, const UUID& track, const std::string& language) {
    editItem("Change Subtitle Language", media, [&](MediaItem& m) {
        for (SubtitleTrack& t : m.subtitles)
            if (t.id == track) t.language = language;
    });
}

void MediaCommands::setSubtitlesShownAtStart(const UUID& media, const UUID& track, bool shown) {
    editItem("Change Subtitles Shown at Start", media, [&](MediaItem& m) {
        // Checked first because the loop below writes to every track: an unknown id would switch
        // all of them off.
        const bool present = std::any_of(m.subtitles.begin(), m.subtitles.end(), [&](const SubtitleTrack& t) { return t.id == track; });
        if (!present) return;
        // Leaves at most one track shown at start. With A on and B off, showing B gives A off and
        // B on; hiding a track switches off the rest too.
        for (SubtitleTrack& t : m.subtitles) t.shownAtStart = t.id == track ? shown : false;
    });
}

void MediaCommands::removeSubtitles(const UUID& media, const UUID& track) {
    editItem("Remove Subtitles", media,
             [&](MediaItem& m) { std::erase_if(m.subtitles, [&](const SubtitleTrack& t) { return t.id == track; }); });
}

} // namespace tamber
