#pragma once
// The timeline's working area for a selected video or slideshow, painted in one widget: the time
// ruler, the strip with the thumbnail lane, the cut parts, the chapter marks, the In and Out
// handles and the playhead, and under it the information row with the name field of the picked
// chapter. Pressing or dragging on the strip scrubs the playhead, a double-click adds a chapter,
// marks are picked and dragged, handles dragged; a drag is one undo step, its movements written
// straight into the project. Thumbnails load one slot at a time off the GUI thread.
//
// By keys (the track is a Tab stop): Left and Right move the playhead a frame (Shift: a second),
// Home and End to the ends, Page Up and Page Down to the previous or next chapter, whose mark
// then takes the keys: the arrows move it (a held key is one undo step), Delete removes it and
// Escape gives the keys back to the playhead. The focused part (the picked mark, else the
// playhead) is the one object assistive tools hear has the focus.
#include "model/Media.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace tamber {
class AppModel;
class Playback;
}

namespace tamber::ui {

class TimelineTrack : public QWidget {
    Q_OBJECT
public:
    TimelineTrack(AppModel& model, const MediaItem& item, QWidget* parent = nullptr);
    ~TimelineTrack() override;

    // The item as the project now stores it (same id); redraws without reloading thumbnails
    // unless the thumbnail key changed.
    void setItem(const MediaItem& item);
    const MediaItem& item() const { return item_; }
    bool isSlideshow() const { return item_.kind == MediaKind::slideshow; }

    // The least height that shows the ruler, the strip and the whole information row when the
    // track is `width` wide.
    int leastHeight(int width) const;

    const std::optional<UUID>& selectedChapter() const { return selected_; }
    void setSelectedChapter(const std::optional<UUID>& chapter);

    // The track's length D and where things sit, in the track's coordinates.
    double duration() const;
    double xOf(double t) const;
    QRectF laneRect() const;
    double stripTop() const;
    // A mark's label, its hit area and the handles' hit areas.
    QRectF markRect(double t) const;
    QRectF handleRect(bool isIn) const;

    // The painted parts as assistive tools see them (kind, name, value, place).
    struct Part {
        enum Kind { lane, mark, slide, start, inHandle, outHandle, playhead } kind;
        int index = 0;  // which chapter or slide
        QString name;
        QString value;
        QRectF rect;
        bool selected = false;
    };
    std::vector<Part> parts() const;
    // The accessible id of a part, made on first asking and kept while the track lives.
    unsigned partId(int key);

    const std::vector<QImage>& thumbs() const { return thumbs_; }
    // The key the thumbnails were last loaded for.
    const QString& thumbKey() const { return thumbKey_; }
    // How many loads have started (each key change starts one).
    int loads() const { return generation_; }
    bool thumbsLoaded() const { return loaded_; }
    Playback& playback() const;
    // The help shown under the pointer: a handle's use, a chapter's name, a slide's number.
    QString toolTipAt(const QPointF& at) const;
    // Ends a running drag as if the pointer was let go (the gesture was cancelled).
    void cancelDrag();

    // Whether the part has the keys: the picked mark, else the playhead, while the track has
    // the focus.
    bool hasKeys(const Part& part) const;

signals:
    void chapterPicked(const std::optional<UUID>& chapter);
    // Delete was pressed on the picked chapter.
    void deleteChapterAsked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class Grab { none, scrub, mark, inHandle, outHandle };
    void refreshInfo();
    int infoHeightFor(int width) const;
    void placeInfo();
    void loadThumbs();
    void loadSlot(int generation, int slot);
    void pick(const std::optional<UUID>& chapter);
    void dragChapter(double travel);
    void dragHandle(bool isIn, double travel);
    void endDrag();
    // keys (TimelineTrackKeys.cpp)
    bool playheadKey(const QKeyEvent& key);
    bool chapterKey(const QKeyEvent& key);
    void moveChapter(double by, bool repeat);
    void announceFocus();
    double length() const;  // the source's own length (no 0.1 floor)

    AppModel& model_;
    MediaItem item_;
    std::optional<UUID> selected_;
    std::vector<QImage> thumbs_;
    QString thumbKey_;
    int generation_ = 0;
    bool loaded_ = false;

    Grab grab_ = Grab::none;
    std::optional<UUID> grabbedChapter_;
    double pressX_ = 0;
    bool dragging_ = false;
    std::optional<double> dragStartTime_;
    std::optional<double> trimStart_;

    QWidget* info_;
    QLabel* time_;
    QLabel* count_;
    QLabel* trim_;
    QLineEdit* name_;
    int infoHeight_ = 0;  // the information row's height
    std::map<int, unsigned> partIds_;
};

} // namespace tamber::ui
