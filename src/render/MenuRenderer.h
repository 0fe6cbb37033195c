#pragma once
// Draws disc menus exactly as the disc will show them: the pictures encoded into menu streams,
// the editor's previews and canvas, thumbnails and the disc label's picture. It also makes the
// one drawing of each button's highlight (the highlight mask) and the one rectangle a highlight
// covers; nothing else draws a highlight of its own.
//
// A menu picture is composed in a fixed order: a context, the background, then every element
// that is not hidden in the menu's element order. A lit button is shown by clipping to its mask
// and filling with the menu's highlight or activate colour.
//
// Everything here is a computation on values and may run on any thread at once (QImage only).
#include "model/Project.h"
#include "render/AttributedText.h"
#include "render/MenuContext.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace tamber {

// Which colour a lit button takes: the menu's highlightColor or its activateColor.
enum class HighlightState { selected, activated };

class MenuRenderer {
public:
    explicit MenuRenderer(Project project) : project_(std::move(project)) {}
    const Project& project() const { return project_; }

    // A new bitmap of whole pixels that is drawn in design units (grey: 8-bit without alpha).
    static std::unique_ptr<MenuContext> context(QSize pixels, Size design, bool gray);

    // The menu's background over the whole design area.
    void drawBackground(const DiscMenu& menu, MenuContext& ctx) const;
    // One element with its caption (and its layer styles when they are switched on).
    void draw(const MenuElement& element, MenuContext& ctx) const;
    // The element with its layer styles: shadows and glows below, the styled element, the stroke.
    void drawWithEffects(const MenuElement& element, const LayerEffects& effects, MenuContext& ctx) const;

    // The gradient overlay's picture for an element: W × H pixels of the off-screen box (k pixels
    // per design unit), kept to the mask's alpha; a null picture when no gradient can be made.
    static QImage gradient(const LayerEffects::GradientFill& fill, const Rect& frame, const Rect& box, double k, int W,
                           int H, const QImage& mask);

    // An 8-bit grey picture of the button's highlight mark (white on black) at the pixel size;
    // a null picture when the button covers nothing.
    QImage highlightMask(const DiscMenu& menu, const MenuButton& button, QSize pixels) const;
    // What the button and its highlight mark cover together; the null rectangle for a null frame.
    static Rect highlightRect(const Rect& button, HighlightStyle style, Size design);

    // Grabs, side by side, the video frames that drawing the background (when given) and these
    // elements will ask for and the picture cache does not hold yet, so the drawing finds them.
    void fetchFrames(const MenuBackground* background, const std::vector<const MenuElement*>& elements,
                     Size design) const;
    // How wide the frame of a background video is grabbed for a design area.
    static int backgroundWidth(double designWidth);

    // The media item's picture at a time (a video frame or a slideshow frame), or a null picture.
    QImage previewImage(const UUID& media, double time) const;

    // The words of a style as drawn: colour and outline colour overridden when a colour is given,
    // the soft shadow only when asked for and the style has one.
    static AttributedText attributed(const TextStyle& style, std::optional<RGBA> color, bool shadow);

    // Fits a text element's frame to its words, keeping the aligned edge and the vertical
    // centre, inside the design area. Other kinds are left as they are.
    static void fitToWords(MenuElement& element, Size design);

private:
    void drawKind(const MenuElement& element, const QRectF& frame, MenuContext& ctx) const;
    void drawPreview(const ElementKind::Preview& preview, const QRectF& frame, QPainter& painter) const;

    Project project_;
};

// A model colour as Qt's, components clamped to 0…1 (a component that is not a number is 0).
QColor qColour(const RGBA& colour);
// A model rectangle as Qt's, standardised (non-negative width and height).
QRectF qRect(const Rect& rect);
// Draws a picture stretched over a rectangle, clipped to it.
void drawStretched(QPainter& painter, const QImage& picture, const QRectF& box);

} // namespace tamber
