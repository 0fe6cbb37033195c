/*
 * Paints a menu's background and elements into a MenuContext, and sizes text elements to their
 * words. draw handles opacity and caption and leaves the element's content to drawKind, or hands
 * the whole element to drawWithEffects when effects are on. Stills and video frames come through a
 * shared cache; fetchFrames can fill it in parallel beforehand, and drawing then finds the frames
 * by the same keys. Pictures that cannot be had come back null, and the drawing carries on without
 * them.
 */
#include "render/MenuRenderer.h"
#include "render/MovingPreview.h"

#include "media/FileStamp.h"
#include "media/FrameGrabPool.h"
#include "media/ImageCache.h"
#include "media/MediaProbe.h"
#include "model/ShownText.h"
#include "platform/Parallel.h"
#include "render/SlideshowRenderer.h"

#include <QPainterPath>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <thread>

namespace tamber {

namespace {

constexpr int pictureSize = 4096;
// fetchFrames and previewImage must ask for the same width, because the width is part of the cache
// key.
constexpr int previewWidth = 640;

// The shortest text that reads back as the number, never in the user's locale.
std::string decimal(double value) {
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// For time 1.5 and width 640 the key is the stamp followed by "@=1.5#640". When no stamp can be
// had, the path stands in for it.
std::string frameKey(const std::string& path, double time, int width) {
    // By the file's stamp, so a background video replaced on disk is not served stale.
    return EncodeCache::fileStamp(path).value_or(path) + "@=" + decimal(time) + "#" + std::to_string(width);
}

// A video frame through the shared picture cache, under the key the editor and build share.
QImage cachedFrame(const std::string& path, double time, int width) {
    if (path.empty() || !std::isfinite(time)) return {};
    std::string key = frameKey(path, time, width);
    ImageCache& cache = ImageCache::shared();
    if (QImage hit = cache.find(key); !hit.isNull()) return hit;
    return FrameGrabPool::shared().run(key, [key, path, time, width] {
        ImageCache& store = ImageCache::shared();
        // Looks again because another caller may have stored the frame between the first lookup
        // and this job's start.
        if (QImage hit = store.find(key); !hit.isNull()) return hit;
        QImage frame = MediaProbe::frame(path, time, width);
        // A failed grab is not stored, so a later request tries again.
        if (!frame.isNull()) store.insert(key, frame, ImageCache::cost(frame));
        return frame;
    });
}

QImage cachedPicture(const std::string& path) {
    if (path.empty()) return {};
    return ImageCache::shared().image(path, pictureSize);
}

// A text laid out in a box as wide as the box and centred on it vertically.
void drawWords(QPainter& painter, const TextStyle& style, const QRectF& box) {
    AttributedText text = MenuRenderer::attributed(style, std::nullopt, true);
    // The height comes from the text, so long text runs past the box equally above and below. A
    // measured height of 30.2 gives 35, which overhangs a box of height 20 by 7.5 on each side.
    double h = std::ceil(text.measure(box.width()).height()) + 4;
    text.draw(painter, QRectF(box.left(), box.center().y() - h / 2, box.width(), h));
}

} // namespace

// Channels that are not finite become 0, so a broken alpha makes the colour fully transparent.
QColor qColour(const RGBA& c) {
    auto unit = [](double v) { return std::isfinite(v) ? float(std::clamp(v, 0.0, 1.0)) : 0.0f; };
    return QColor::fromRgbF(unit(c.r), unit(c.g), unit(c.b), unit(c.a));
}

// The width and height are made positive here, so later code can treat left and top as the smaller
// edges.
QRectF qRect(const Rect& r) {
    if (r.isNull()) return {};
    return QRectF(r.minX(), r.minY(), r.absWidth(), r.absHeight());
}

void drawStretched(QPainter& painter, const QImage& picture, const QRectF& box) {
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawImage(box, picture);
    painter.restore();
}

std::unique_ptr<MenuContext> MenuRenderer::context(QSize pixels, Size design, bool gray) {
    return std::make_unique<MenuContext>(pixels, QSizeF(design.width, design.height), gray);
}

void MenuRenderer::drawBackground(const DiscMenu& menu, MenuContext& ctx) const {
    QPainter& painter = ctx.painter();
    const QRectF area(QPointF(0, 0), ctx.design());
    // Black lies under everything: it shows through a translucent colour and is what remains when
    // the picture cannot be loaded.
    painter.fillRect(area, Qt::black);
    QImage picture;
    if (const RGBA* colour = menu.background.asColor()) {
        painter.fillRect(area, qColour(*colour));
        return;
    } else if (const std::string* path = menu.background.imagePath()) {
        picture = cachedPicture(*path);
    } else if (const auto* video = menu.background.asVideo()) {
        // The width must equal the one fetchFrames computes from its design size, or the frame
        // fetched ahead is missed and grabbed again.
        picture = cachedFrame(video->path, video->start, backgroundWidth(area.width()));
    }
    if (picture.isNull()) return;
    drawStretched(painter, picture, area);
}

// Effects are tested first because drawWithEffects calls back here with a copy that has none; that
// copy takes the direct path below. A frame that is not finite draws nothing, caption included.
void MenuRenderer::draw(const MenuElement& element, MenuContext& ctx) const {
    if (element.effects && element.effects->on && !element.effects->isEmpty()) {
        drawWithEffects(element, *element.effects, ctx);
        return;
    }
    const QRectF frame = qRect(element.frame);
    if (!finite(frame)) return;
    QPainter& painter = ctx.painter();
    painter.save();
    // An opacity that is not finite counts as fully opaque, matching drawWithEffects.
    double opacity = std::isfinite(element.opacity) ? std::clamp(element.opacity, 0.0, 1.0) : 1.0;
    painter.setOpacity(opacity);
    drawKind(element, frame, ctx);
    if (element.caption) {
        QRectF box(frame.left(), frame.bottom() + element.captionGap, frame.width(), element.caption->size * 1.35);
        // A broken caption box drops only the caption; the element itself is already painted.
        if (finite(box)) drawWords(painter, *element.caption, box);
    }
    painter.restore();
}

void MenuRenderer::drawKind(const MenuElement& element, const QRectF& frame, MenuContext& ctx) const {
    QPainter& painter = ctx.painter();
    if (const TextStyle* style = element.kind.textStyle()) {
        drawWords(painter, *style, frame);
    } else if (const std::string* path = element.kind.imagePath()) {
        if (QImage picture = cachedPicture(*path); !picture.isNull()) drawStretched(painter, picture, frame);
    } else if (const auto* preview = element.kind.asPreview()) {
        drawPreview(*preview, frame, painter);
    } else if (const auto* shape = element.kind.asShape()) {
        double corner = std::isfinite(shape->corner) ? std::max(0.0, shape->corner) : 0.0;
        QPainterPath path;
        // The radius is limited for each axis on its own, so a large corner turns elliptical:
        // corner 30 on a 100 by 40 frame gives radii of 30 across and 20 down.
        path.addRoundedRect(frame, std::min(corner, frame.width() / 2), std::min(corner, frame.height() / 2));
        painter.fillPath(path, qColour(shape->color));
    }
}

// A window onto a media item: black, the picture covering the frame, a thin white border.
void MenuRenderer::drawPreview(const ElementKind::Preview& preview, const QRectF& frame, QPainter& painter) const {
    painter.fillRect(frame, Qt::black);
    QImage picture = previewImage(preview.media, preview.time);
    if (!picture.isNull()) {
        // Taking the larger ratio covers the frame without distortion. A 640 by 360 picture in a
        // 100 by 100 frame is scaled to about 178 by 100, and the clip cuts some 39 units from
        // each side.
        double scale = std::max(frame.width() / picture.width(), frame.height() / picture.height());
        QSizeF size(picture.width() * scale, picture.height() * scale);
        QRectF placed(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.save();
        painter.setClipRect(frame, Qt::IntersectClip);
        painter.drawImage(placed, picture);
        painter.restore();
    }
    QPen border(QColor::fromRgbF(1, 1, 1, 0.9f), previewOutlineWidth(frame));
    painter.save();
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(previewOutlineRect(frame));
    painter.restore();
}

// Frames are grabbed at least 960 wide: a design width of 720 gives 960, 1920 stays 1920, and a
// width that is not finite gives 960.
int MenuRenderer::backgroundWidth(double designWidth) {
    return int(std::lround(std::max(std::isfinite(designWidth) ? designWidth : 0.0, 960.0)));
}

// Collects the video frames that the background and previews will need and grabs the missing ones
// side by side. It only warms the cache, so skipping it changes speed and not the picture.
void MenuRenderer::fetchFrames(const MenuBackground* background, const std::vector<const MenuElement*>& elements,
                               Size design) const {
    struct Wanted {
        std::string path;
        double time;
        int width;
    };
    std::vector<Wanted> wanted;
    std::set<std::string> keys;
    auto want = [&](const std::string& path, double time, int width) {
        if (path.empty() || !std::isfinite(time)) return;
        std::string key = frameKey(path, time, width);
        // The key is recorded even when the frame is already cached, so several elements showing
        // the same moment cause one lookup and at most one grab.
        if (keys.insert(key).second && ImageCache::shared().find(key).isNull()) wanted.push_back({path, time, width});
    };
    if (background)
        if (const auto* video = background->asVideo()) want(video->path, video->start, backgroundWidth(design.width));
    for (const MenuElement* element : elements) {
        const auto* preview = element->kind.asPreview();
        const MediaItem* item = preview ? project_.mediaItem(preview->media) : nullptr;
        if (item && item->kind == MediaKind::video) want(item->path, preview->time, previewWidth);
    }
    // A single missing frame gains nothing from running in parallel and is grabbed when it is
    // drawn.
    if (wanted.size() < 2) return;
    // A few grabs at a time; one that fails is left for the drawing, which meets it again.
    forEachAtOnce(wanted.size(), std::max(2u, std::thread::hardware_concurrency()), [&](std::size_t i) {
        try {
            cachedFrame(wanted[i].path, wanted[i].time, wanted[i].width);
        } catch (const std::exception&) {
        }
    });
}

// Media that is unknown, or is neither a video nor a slideshow with slides, gives a null picture,
// which drawPreview shows as its black box.
QImage MenuRenderer::previewImage(const UUID& media, double time) const {
    const MediaItem* item = project_.mediaItem(media);
    if (!item) return {};
    if (item->kind == MediaKind::video) return cachedFrame(item->path, time, previewWidth);
    if (!item->slideshow || item->slideshow->slides.empty()) return {};
    SlideshowRenderer slides(*item->slideshow, QSize(previewWidth, 360));
    return slides.render(time);
}

// A given colour replaces both the fill and the outline colour, so the words come out in one
// colour. The shadow needs both the argument and the style to ask for it.
AttributedText MenuRenderer::attributed(const TextStyle& style, std::optional<RGBA> color, bool shadow) {
    AttributedText text;
    // Past what a screen shows the build refuses the text; the canvas draws no more of it either.
    const std::string_view shown = firstCharacters(style.string, longestShownText);
    text.text = QString::fromUtf8(shown.data(), qsizetype(shown.size()));
    text.size = style.size;
    text.font = menuFont(style.font, style.size, style.bold);
    switch (style.align.value) {
    case TextAlign::left: text.align = Qt::AlignLeft; break;
    case TextAlign::center: text.align = Qt::AlignHCenter; break;
    case TextAlign::right: text.align = Qt::AlignRight; break;
    }
    text.colour = qColour(color.value_or(style.color));
    if (style.outlined) text.outline = qColour(color.value_or(style.outlineColor));
    text.shadow = shadow && style.shadow;
    return text;
}

// Resizes the frame around the text while keeping the side or centre that its alignment anchors,
// then pushes it back inside the design. Elements without text, or with a size that is not finite,
// are left alone.
void MenuRenderer::fitToWords(MenuElement& element, Size design) {
    const TextStyle* style = element.kind.textStyle();
    if (!style || !std::isfinite(style->size)) return;
    const double s = style->size;
    AttributedText text = attributed(*style, std::nullopt, true);
    Rect& f = element.frame;

    double w0 = text.measure(10000).width();
    // The first measure uses a very wide box so that wrapping does not narrow the result. Size 20
    // and a measured 100.2 give ceil(8 + 101) + 8 = 117.
    double w = std::max({s, 24.0, std::ceil(0.4 * s + std::ceil(w0)) + 8});
    w = std::min(w, 0.9 * design.width);
    double left = f.x;
    // Half the growth goes to each side: x 100 and width 200 growing to 260 gives a left edge of
    // 70. Left-aligned text keeps its x.
    if (style->align == TextAlign::center) left -= (w - f.width) / 2;
    if (style->align == TextAlign::right) left -= w - f.width;

    // Measured again at the final width, because the limit of 90% of the design may have wrapped
    // the text onto more lines.
    double measured = text.measure(w).height();
    // A measured 23.4 at size 20 gives 32, which leaves room for the 28 that drawWords asks for.
    double h = std::max(0.8 * s, std::ceil(std::ceil(measured) + 4) + 4);
    double top = f.y - (h - f.height) / 2;

    f.x = std::min(std::max(left, 0.0), design.width - w);
    // Text taller than the design ends at the bottom edge and gets a negative y. The old width and
    // height are used above, so they are overwritten last.
    f.y = std::min(std::max(top, 0.0), design.height - h);
    f.width = w;
    f.height = h;
}

} // namespace tamber
