#pragma once
// The disc picture of the preview: what the simulated player shows, by its screen. A menu is its
// still picture (drawn off the main thread, a newer request making an older result stale) over a
// moving background, with the lit button's picture on top and a mouse target per button; a title
// is the title player's video or the slideshow drawn at the simulator's clock, with subtitles and
// the Blu-ray pop-up menu over it; the stopped screen is the wordmark and "STOP". Everything is
// stretched to the widget, which its window keeps at the design's shape.
#ifndef Q_MOC_RUN
#include "model/Project.h"
#include "model/Slideshow.h"
#endif

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tamber {
class AppModel;
class DiscSimulator;
class SlideshowRenderer;
}

namespace tamber::ui {

class PreviewCommands;
class TamberTitle;
class VideoSurface;

class DiscScreen : public QWidget {
    Q_OBJECT
public:
    DiscScreen(AppModel& model, QWidget* parent = nullptr);
    ~DiscScreen() override;

    // The simulator to show, the objects that carry its title's and its menu background's
    // frames, and where clicks send their commands.
    void setSimulator(DiscSimulator* simulator, QObject* titlePictures, QObject* backgroundPictures,
                      std::function<PreviewCommands*()> commands);

    // Where a button's mouse target lies in this widget; empty for none.
    QRectF targetOf(const UUID& button) const;
    // The pop-up menu's entry cells in this widget, in the simulator's order.
    std::vector<QRectF> popUpCells() const;
    // What the screen shows in words (menu and lit button, title and time, or "Stopped").
    QString describe() const;
    VideoSurface* surface() const { return surface_; }
    // Pictures finished so far: menu stills and lit pictures.
    int stillsDrawn() const { return stillsDrawn_; }
    int litDrawn() const { return litDrawn_; }

signals:
    // A menu picture or a lit picture has just been put up.
    void drawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct LitKey {
        DiscMenu menu;
        std::optional<UUID> selected;
        bool activated = false;
        bool operator==(const LitKey&) const = default;
    };

    void follow();
    void followMenu(const DiscMenu& menu);
    void followTitle(const MediaItem& item);
    void paintOver(QPainter& p, const QRect& area);
    void paintStopped(QPainter& p, const QRect& area);
    void paintSubtitles(QPainter& p, const QRect& area);
    void paintPopUp(QPainter& p, const QRect& area);
    const DiscMenu* shownMenu() const;
    std::optional<UUID> buttonAt(QPointF at) const;
    std::optional<int> popUpEntryAt(QPointF at) const;

    AppModel& model_;
    QPointer<DiscSimulator> sim_;
    QPointer<QObject> titlePictures_;
    QPointer<QObject> backgroundPictures_;
    std::function<PreviewCommands*()> commands_;
    VideoSurface* surface_;
    TamberTitle* wordmark_;

    QImage still_;
    QImage lit_;
    std::optional<DiscMenu> stillFor_;
    std::optional<LitKey> litFor_;
    std::uint64_t stillRequest_ = 0;
    std::uint64_t litRequest_ = 0;
    int stillsDrawn_ = 0;
    int litDrawn_ = 0;
    bool onMenu_ = false;

    std::unique_ptr<SlideshowRenderer> slides_;
    std::optional<Slideshow> slidesFor_;
    std::optional<UUID> hovered_;
    std::size_t popUpCount_ = 0; // entries of the open pop-up menu
};

} // namespace tamber::ui
