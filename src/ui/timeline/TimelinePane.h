#pragma once
// The editor's bottom pane: for a selected video or slideshow its track with the chapter and
// trim tools in the title bar (and the keys M, I and O while a video's tools show); for a
// selected playlist its strip of cards with the count and the Add and Clear tools; otherwise a
// hint. Every tool is at most one undo step through the editor controller.
#include <QPointer>
#include <QWidget>

#include <optional>

#include "model/UUID.h"
#include "ui/widgets/StoredField.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class Pane;
class PlaylistTrack;
class TimelineTrack;

class TimelinePane : public QWidget {
    Q_OBJECT
public:
    explicit TimelinePane(AppModel& model, QWidget* parent = nullptr);

    // "Timeline — Chapters", or "Timeline — Playlist: " and the selected playlist's name.
    QString title() const;
    // Sets the item's In (isIn) or Out point at the playhead: one undo step, none when unchanged.
    void setTrim(const UUID& media, bool isIn);

    // The least height that shows the title bar's tools and the track whole when the pane is
    // `width` wide (the tools take more lines in a narrow pane).
    int leastHeight(int width) const;

    const std::optional<UUID>& selectedChapter() const { return selectedChapter_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshTools();
    void buildVideoTools();
    void buildPlaylistTools();
    void pickChapter(const std::optional<UUID>& chapter);
    void commitMinutes(const QString& typed);
    void pressAuto();
    void deleteChapter();
    void clearChapters();
    void resetTrim();
    void clearPlaylist();
    void showContent(QWidget* content);
    void dropTrack();
    void dropStrip();
    std::optional<UUID> videoID() const;

    AppModel& model_;
    Pane* pane_;
    QWidget* body_;
    QStackedLayout* stack_;
    QWidget* accessory_;
    QWidget* videoTools_;
    QWidget* playlistTools_;
    QLabel* slideshowNote_;
    QLabel* hint_;
    QPointer<TimelineTrack> track_;
    QPointer<PlaylistTrack> strip_;
    QWidget* trackBox_ = nullptr;
    std::optional<UUID> selectedChapter_;
    std::optional<UUID> shownMedia_;
    bool firstShown_ = true;

    QPushButton* addChapter_;
    QPushButton* delete_;
    QPushButton* auto_;
    StoredField* minutes_;
    QCheckBox* scenes_;
    QPushButton* clearChapters_;
    QPushButton* in_;
    QPushButton* out_;
    QPushButton* reset_;
    QLabel* count_;
    QPushButton* add_;
    QPushButton* clearPlaylist_;
};

} // namespace tamber::ui
