#pragma once
// Where a moving picture shows: the latest frame a player drew for it (or a still set directly),
// stretched over the widget on black, with overlays drawn on top. The player draws at this
// widget's size in device pixels, so the frame fills it as it is; a frame of another shape (a
// still) is stretched, and whoever places the surface keeps its shape. The viewer and the disc
// preview's screens show their video through it.
//
// A source is any object with a `picture(QImage)` signal and an invokable `setPictureSize(QSize)`
// (the players of the preview folder's PreviewPlayers), tied by name so the windows need not know
// the player library.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tamber::ui {

class VideoSurface : public QWidget {
    Q_OBJECT
public:
    using Overlay = std::function<void(QPainter& painter, const QRect& area)>;

    explicit VideoSurface(QWidget* parent = nullptr);

    // Shows the source's frames from now on (none: only what setFrame gives); the source is told
    // this surface's size whenever it changes.
    void setSource(QObject* source);
    QObject* source() const { return source_; }
    const QImage& frame() const { return frame_; }
    // Pictures shown since the surface was made.
    int framesShown() const { return framesShown_; }
    // Drawn over the picture at each paint.
    void setOverlay(Overlay overlay);
    // Asks a source for pictures of this size in pixels (what a surface does on each resize; a
    // moving preview on the canvas asks the same way for its frame's size).
    static void askPictureSize(QObject* source, QSize pixels);

public slots:
    // Shows this picture until the next (an empty one shows black).
    void setFrame(const QImage& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tellSize();

    QPointer<QObject> source_;
    QMetaObject::Connection frames_;
    QImage frame_;
    int framesShown_ = 0;
    Overlay overlay_;
};

} // namespace tamber::ui
