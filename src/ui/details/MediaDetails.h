#pragma once
// The inspector of one media item: its thumbnail and name, the facts of its file with the notes
// on how the disc treats it (or a slideshow's settings), its sound and subtitle tracks, its DVD
// title set and HD picture, what plays after it, First Play, and its chapters. It follows the
// item by id and is drawn again from the project after every change; the thumbnail is made in
// the background, keyed by the item and its files, and a late picture for another key is dropped.
#include "editor/MediaLookups.h"
#include "model/Project.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class HDPictureSection;
class InfoRow;
class InspectorSection;
class QualityNote;
class SlideshowSettings;
class TargetPicker;
class TitleSetSection;
class TracksSection;
class VolumeSlider;
class MediaThumbBox;
namespace Bound {
class RowColumn;
}

class MediaInspector : public QWidget {
    Q_OBJECT
public:
    MediaInspector(AppModel& model, UUID media, QWidget* parent = nullptr);
    // Shows another media item from now on, as a new inspector for it would: the column keeps one
    // inspector for every media item it shows, since making one is slow.
    void showMedia(UUID media);
    UUID media() const { return media_; }

    static constexpr int thumbnailSide = 600;

    const QImage& thumb() const;
    InfoRow* infoRow(const QString& label) const;
    QualityNote* quality() const { return quality_; }
    SlideshowSettings* slideshow() const { return slideshow_; }
    Bound::RowColumn* chapterRows() const { return chapters_; }

signals:
    void thumbLoaded();

private:
    void refresh();
    void loadThumb(const MediaItem& item);
    QWidget* chapterRow(int position);

    AppModel& model_;
    UUID media_;
    std::string thumbKey_;
    unsigned thumbRun_ = 0;
    MediaThumbBox* box_;
    QLineEdit* name_;
    InspectorSection* file_;
    InspectorSection* slideshowSection_;
    std::vector<InfoRow*> rows_;
    VolumeSlider* volume_;
    InfoRow* fileSize_;
    QLabel* rateNote_;
    QLabel* scaleNote_;
    QualityNote* quality_;
    SlideshowSettings* slideshow_;
    TracksSection* tracks_;
    TitleSetSection* titleSet_;
    HDPictureSection* hdPicture_;
    TargetPicker* endAction_;
    QCheckBox* firstPlay_;
    InfoRow* slideChapters_;
    QLabel* slideChapterNote_;
    QWidget* videoChapters_;
    Bound::RowColumn* chapters_;
    std::vector<std::function<void(const MediaItem&)>> chapterShows_;
    MainThreadMailbox mailbox_{this};
};

} // namespace tamber::ui
