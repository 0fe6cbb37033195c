#pragma once
// A slideshow item in the viewer, drawn live by the build's own slideshow renderer: it plays in
// real time from the playhead and moves the playhead as it plays (once per frame number, at most
// 25 times a second), shows the frame at the playhead while paused, and starts by itself when it
// comes on screen. A play button, the space bar and a time read-out drive it; the music's level
// meter stands beside it. It plays no sound.
// Frames are drawn on a worker, one at a time, the newest time asked winning; the next slide's
// picture is decoded ahead of its change, so a slideshow of camera-sized pictures never holds the
// window. A frame of a slideshow that has changed since it was asked for is dropped.
// moc cannot read the C++20 concepts the records use.
#ifndef Q_MOC_RUN
#include "model/Slideshow.h"
#include "model/UUID.h"
#endif

#include "editor/PictureLoads.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace tamber {
class AppModel;
class SlideshowRenderer;
struct MediaItem;
}

namespace tamber::ui {

class MeterFor;
class VideoSurface;
class WithMeters;

class SlideshowViewer : public QWidget {
    Q_OBJECT
public:
    SlideshowViewer(AppModel& model, const MediaItem& item, QWidget* parent = nullptr);
    ~SlideshowViewer() override;

    const UUID& itemID() const { return id_; }
    bool playing() const { return playing_; }
    // Starts or stops playing.
    void toggle();
    // Follows edits of the item (its slideshow, its volume).
    void update(const MediaItem& item);

    VideoSurface* surface() const { return surface_; }
    MeterFor* meter() const { return meter_; }
    WithMeters* frame() const { return frame_; }
    // Renderers made so far: one per slideshow value and size.
    int renderersMade() const { return renderersMade_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<SlideshowRenderer> renderer();
    void draw();
    // Asks for the frame at t; while one is being drawn the newest time asked waits its turn.
    void askFrame(double t);
    void frameDrawn(const std::shared_ptr<SlideshowRenderer>& renderer, double t, const QImage& frame);
    // Puts the picture of the slide after the one at t in the shared picture cache.
    void decodeAhead(const SlideshowRenderer& renderer, double t);
    void showState();
    double now() const;

    AppModel& model_;
    UUID id_;
    Slideshow show_;
    std::shared_ptr<SlideshowRenderer> kept_;
    Slideshow keptFor_;  // the slideshow value the kept renderer was made for
    int renderersMade_ = 0;
    bool playing_ = false;
    bool shown_ = false;
    double startHead_ = 0;
    QElapsedTimer clock_;
    double startedAt_ = 0;
    std::optional<long long> lastFrame_;
    QTimer frames_;
    bool drawing_ = false;            // a frame is being drawn on the worker
    std::optional<double> wanted_;    // the newest time asked while it was
    const SlideshowRenderer* aheadFor_ = nullptr;
    int aheadSlide_ = -1;             // the slide whose picture was asked for ahead
    MainThreadMailbox mailbox_{this};

    VideoSurface* surface_;
    WithMeters* frame_;
    MeterFor* meter_;
    QToolButton* play_;
    QLabel* time_;
};

} // namespace tamber::ui
