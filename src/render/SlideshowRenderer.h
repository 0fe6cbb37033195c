#pragma once
// The picture of a slideshow at any time: each slide fitted or filling the frame, with slow pan
// and zoom when asked, and the transitions between slides. It makes every frame the build
// encodes, the slideshow's preview in menus and the editor's views. A renderer belongs to one
// user (an encode worker, a view) and is not shared between threads; its picture memory holds
// at most seven pictures.
#include "model/Slideshow.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <unordered_map>
#include <vector>

namespace tamber {

class SlideshowRenderer {
public:
    SlideshowRenderer(const Slideshow& show, QSize size);

    // The slideshow with its values that cannot be played (endless lengths, zooms that are not
    // finite or not positive) replaced by those of a new slideshow.
    static Slideshow playable(const Slideshow& show);

    const Slideshow& show() const { return show_; }
    QSize size() const { return size_; }
    const std::vector<double>& starts() const { return starts_; }

    // The frame at t seconds from the start: an opaque W × H picture.
    QImage render(double t);
    // The same into a picture of the renderer's size (premultiplied ARGB32, which on this
    // machine is blue, green, red, alpha in memory): lets the encoder reuse one buffer.
    void render(double t, QImage& frame);

    // Slide i at a time from its start, over what the painter holds (a fit slide leaves the
    // rest of the frame as it was).
    void slideFrame(int i, double local, QPainter& painter);
    // Where slide i's picture of the given size lies at a time from the slide's start, in output
    // pixels (rows from the top): fitted or filling, zoomed and panned.
    QRectF placement(int i, double local, QSizeF picture) const;
    // The slide's picture, decoded at the size the output needs; opaque black when unreadable.
    QImage image(const Slide& slide);
    // The longer side pictures are decoded at: a picture put in the shared picture cache at this
    // size ahead of its slide is drawn from there.
    int decodeSide() const;

private:
    // Slide i at its local time, over the black ground, into the picture.
    void groundedSlide(int i, double local, QImage& into);
    // The transition's mix of the outgoing (in `frame`) and incoming slide at progress p.
    void blend(int incoming, double local, double p, QImage& frame);

    Slideshow show_;
    QSize size_;
    std::vector<double> starts_;
    double transition_ = 0;
    std::unordered_map<UUID, QImage> images_;
    QImage incoming_;  // the incoming slide during transitions, reused between frames
};

} // namespace tamber
