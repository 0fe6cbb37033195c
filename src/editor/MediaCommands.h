#pragma once
// The disc's structure in the open document: importing, replacing and deleting media, chapters,
// playlists and First Play. Each operation is one journal step named for what it does.
// Defined in MediaCommandsImport.cpp, MediaCommandsReplace.cpp, MediaCommandsDelete.cpp, MediaCommandsMove.cpp,
// MediaCommandsChapters.cpp, MediaCommandsItem.cpp, MediaCommandsSlides.cpp, MediaCommandsPlaylists.cpp and
// MediaCommandsFirstPlay.cpp. The plain fields of an item, its slideshow and its subtitles are in
// editor/MediaFields.h.
#include "editor/AppModel.h"
#include "platform/ChildGroup.h"
#include "platform/WaitGroup.h"
#include "platform/WorkPool.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tamber {

class MediaCommands {
public:
    explicit MediaCommands(AppModel& document) : document_(document) {}
    // Ends a scene search's ffmpeg before waiting for its thread.
    ~MediaCommands();

    static constexpr size_t pictureThreshold = 6; // more pictures than this make a slideshow unasked
    static const std::set<std::string>& soundExtensions();
    // Opens, imports or refuses each file by its kind: videos, Photoshop documents, pictures.
    void importFiles(const std::vector<std::filesystem::path>& files);
    // Probes the files on workers, at most one per core, adding each readable one as it finishes.
    void importVideos(const std::vector<std::filesystem::path>& files);
    void createSlideshow(const std::string& name, const std::vector<std::filesystem::path>& images, double slideLength,
                         Transition transition, bool kenBurns, SlideFit fit);
    // Returns when every import probe started so far has ended (tests, quitting).
    void waitForImports();
    // Probes the new file on a worker, then points the video at it in one undo step.
    void replaceFile(const UUID& media, const std::filesystem::path& file);
    // Puts the items at the positions, in their order, in front of the item at the destination
    // (editor/ListMoves.h); one undo step, and none when the order stays as it was.
    void moveMedia(const std::set<int>& sources, int destination);
    // Removes the item and repairs every reference to it, in one undo step.
    void deleteMedia(const UUID& media);

    static constexpr size_t playlistLimit = 20;
    static constexpr size_t playlistItemLimit = 30;
    void addPlaylist();
    void addToPlaylist(const UUID& playlist, const std::vector<UUID>& media);
    void deletePlaylist(const UUID& playlist);
    static std::string freePlaylistName(const Project& project);
    // "Rename Playlist": typing, a run of keys in one step.
    void renamePlaylist(const UUID& playlist, const std::string& name);
    // "Rename Playlist": a name of blanks only gives way to a free one ("Playlist 2").
    void nameBlankPlaylist(const UUID& playlist);
    // "Change End Action"
    void setPlaylistEndAction(const UUID& playlist, const PlayTarget& target);
    // "Clear Playlist"
    void clearPlaylist(const UUID& playlist);
    // "Play Earlier" or "Play Later": the item at the position trades places with its neighbour.
    enum class Turn { earlier, later };
    void movePlaylistItem(const UUID& playlist, int position, Turn turn);
    // "Take Out of Playlist"
    void takeOutOfPlaylist(const UUID& playlist, int position);

    // Why the playlist cannot play first; none when it can.
    std::optional<std::string> firstPlayProblem(const UUID& playlist) const;
    // True to go ahead; asks before First Play moves away from a named menu, playlist or title.
    bool confirmFirstPlay(const PlayTarget& target);
    void setFirstPlay(const UUID& media);
    void setFirstPlay(const PlayTarget& target);
    // "Change First Play": the First Menu plays first again.
    void clearFirstPlay();

    // A mark at the time in the file, unless one is within 0.5 s or it is too near either end.
    void addChapter(const UUID& media, double time);
    // How automatic chapters are placed, and whether they replace the item's own.
    struct AutoChapters {
        enum class Marks { add, replace };
        enum class Placing { everyInterval, atScenes };
        Marks marks = Marks::add;
        Placing placing = Placing::everyInterval;
    };
    // Marks every `minutes` inside the kept part, now or moved onto the scene changes found on
    // a worker; only the newest search is applied.
    void autoChapters(const UUID& media, double minutes, AutoChapters how);
    void stopFindingScenes();
    // Returns when every scene search started so far has ended (tests, quitting).
    void waitForSceneSearches();
    // "Rename Chapter": typing, a run of keys in one step.
    void renameChapter(const UUID& media, const UUID& chapter, const std::string& name);
    // "Remove Chapter": the other marks keep their order and names.
    void removeChapter(const UUID& media, const UUID& chapter);
    // "Clear Chapters"
    void clearChapters(const UUID& media);
    // "Move Chapter": the mark moved to the time, the marks kept in time order. The repeats of a
    // held key join the step of the press that began them.
    enum class Press { fresh, repeat };
    void moveChapter(const UUID& media, const UUID& chapter, double time, Press press);

    // ---- one item's kept part, End Action and tracks (MediaCommandsItem.cpp)
    enum class TrimEnd { in, out };
    // "Set In Point" or "Set Out Point"; none: the file's own start or end.
    void setTrim(const UUID& media, TrimEnd end, std::optional<double> point);
    // "Reset In and Out"
    void resetTrim(const UUID& media);
    // "Change End Action"
    void setEndAction(const UUID& media, const PlayTarget& target);
    // "Change Sound Language": of the added track, or of the video's own sound without one.
    void setSoundLanguage(const UUID& media, const std::optional<UUID>& track, const std::string& language);
    // "Change Commentary"
    void setCommentary(const UUID& media, const UUID& track, bool commentary);
    // "Add Sound Track"
    void addSoundTrack(const UUID& media, const SoundTrack& track);
    // "Remove Sound Track"
    void removeSoundTrack(const UUID& media, const UUID& track);
    // "Add Subtitles": the tracks in one step.
    void addSubtitles(const UUID& media, const std::vector<SubtitleTrack>& tracks);
    // The SRT and WebVTT files read on a worker, then those with cues added as the video's
    // subtitles in one step; the status line names the files without any.
    void addSubtitleFiles(const UUID& media, const std::vector<std::filesystem::path>& files);
    // "srt" and "vtt": the files a subtitle track is read from.
    static bool isSubtitleFile(const std::filesystem::path& file);
    // "Change Subtitle Language"
    void setSubtitleLanguage(const UUID& media, const UUID& track, const std::string& language);
    // "Change Subtitles Shown at Start": at most one track of the video is on at the start.
    void setSubtitlesShownAtStart(const UUID& media, const UUID& track, bool shown);
    // "Remove Subtitles"
    void removeSubtitles(const UUID& media, const UUID& track);

    // ---- a slideshow's slides (MediaCommandsSlides.cpp); each change of the slides' lengths or
    // number sets the item's length again
    // "Add Pictures": a slide for each file, at the end.
    void addSlides(const UUID& media, const std::vector<std::filesystem::path>& files);
    // "Change Slide Length": the slide's own length in seconds; none: the slideshow's.
    void setSlideLength(const UUID& media, const UUID& slide, std::optional<double> seconds);
    // "Change Slide Fit": the slide's own fill or fit; none: the slideshow's.
    void setSlideFit(const UUID& media, const UUID& slide, std::optional<SlideFit> fit);
    // "Move Slide": the slide shows one place earlier; the first stays first.
    void moveSlideEarlier(const UUID& media, const UUID& slide);
    // "Remove Slide": the picture file stays; the last slide is never removed.
    void removeSlide(const UUID& media, const UUID& slide);

private:
    // One undo step on the item found by its id; nothing when it is gone.
    void editItem(std::string step, const UUID& media, const std::function<void(MediaItem&)>& change);

    // A probed import waiting for the main thread; those that arrive together land in one edit.
    struct Arrival {
        std::filesystem::path file;
        std::optional<MediaInfo> info;
        std::optional<std::filesystem::path> noted;  // the project file the import was made for
        std::string step, batch;
    };
    void arrive(Arrival arrival);
    void land();

    AppModel& document_;
    std::vector<Arrival> arrivals_;  // main thread only
    bool landing_ = false;           // a land() is posted or timed
    std::size_t unarrived_ = 0;      // probes whose result has not reached the main thread
    std::chrono::steady_clock::time_point landed_; // the last land()
    std::optional<UUID> sceneRun_; // the newest scene search; only its result is applied
    std::shared_ptr<ChildGroup> sceneChildren_; // its ffmpeg, ended when it is stopped or replaced
    WorkPool replacing_{1, Priority::Lookup}; // probes of replacement files
    WaitGroup scenes_;             // scene searches, side by side; the newest one counts
    WorkPool imports_{0, Priority::Lookup}; // probes of imported videos, one per core
};

} // namespace tamber
