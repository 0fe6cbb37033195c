#pragma once
// A video's sound and subtitle tracks: "Sound tracks" (the file's own sound, then the added
// streams of the file or sound files, with their languages) and "Subtitles" (subtitle files and
// caption tracks of the video turned into SRT files), or on a Video CD the one sentence that it
// has neither. The file's sound streams and caption tracks are probed in the background, keyed
// by the file's path; a probe of a file no longer shown is dropped.
#include "editor/MediaLookups.h"
#include "model/Project.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class InspectorSection;
class LanguageMenu;
namespace Bound {
class RowColumn;
}

class TracksSection : public QWidget {
    Q_OBJECT
public:
    TracksSection(AppModel& model, UUID media, QWidget* parent = nullptr);
    // Follows another media item from now on: its file is probed afresh.
    void showMedia(UUID media);

    // The sound tracks a disc of the format carries, the file's own included; 1 for a Video CD.
    static int soundLimit(DiscFormat format);
    static constexpr int subtitleLimit = 32;

    // Adds the stream at the position of the probed list as a sound track (one step).
    void addStream(int position);
    // Asks for a sound file and adds it as a track (one step).
    void addAudioFile();
    // Asks for subtitle files and adds every one with cues, in one step.
    void addSubtitles();
    // Writes the caption track into the Assets folder and adds it as a subtitle track.
    void addCaptions(const Captions::Track& track);

    const std::vector<std::string>& streams() const { return streams_; }
    const std::vector<Captions::Track>& captions() const { return captions_; }
    QPushButton* captionsButton() const { return captionsButton_; }
    // The sound rows (the file's own first) and the subtitle blocks.
    Bound::RowColumn* subtitleBlocks() const { return subtitleRows_; }

signals:
    // The probe of the file shown has ended.
    void probed();

private:
    const MediaItem* item() const;
    void refresh();
    void probe();
    void fillSoundMenu(const MediaItem& item);
    void fillCaptionsMenu();
    QWidget* soundRow(int position);
    QWidget* subtitleBlock(int position);

    AppModel& model_;
    UUID media_;
    std::string probedPath_;
    bool probedOnce_ = false;
    unsigned probeRun_ = 0;
    std::vector<std::string> streams_;
    std::vector<Captions::Track> captions_;

    InspectorSection* vcd_;
    InspectorSection* sound_;
    InspectorSection* subtitles_;
    Bound::RowColumn* soundRows_;
    QPushButton* addSound_;
    Bound::RowColumn* subtitleRows_;
    QWidget* addRow_;
    QPushButton* captionsButton_;
    std::vector<std::function<void(const MediaItem&)>> soundShows_;
    std::vector<std::function<void(const MediaItem&)>> subtitleShows_;
    MainThreadMailbox mailbox_{this};
};

} // namespace tamber::ui
