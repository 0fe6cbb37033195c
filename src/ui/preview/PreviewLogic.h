#pragma once
// The disc preview's rules without a widget: how large the window's picture may be on a screen,
// and which key does what.
#include "model/Geometry.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tamber::ui::PreviewLogic {

// The fixed parts around the picture: the remote (170) and the spacing (10) beside it plus 10 of
// padding either side; the status row (16) and the spacing (6) under it plus 10 above and below.
inline constexpr double besidePicture = 200;
inline constexpr double underPicture = 42;
inline constexpr double widestPicture = 1280;

// The room a window may take on a screen with this visible frame: 0.8 of the width less 200 and
// 0.85 of the height; without a screen 1080 × 850.
inline QSizeF available(std::optional<QSizeF> visibleFrame) {
    if (!visibleFrame) return {1080, 850};
    return {0.8 * visibleFrame->width() - 200, 0.85 * visibleFrame->height()};
}

// The picture at the design's shape, as large as the room allows up to 1280 wide, under a title
// bar of the given height.
inline QSizeF picture(Size design, QSizeF room, double titleBar) {
    const double a = design.height > 0 && design.width > 0 ? design.width / design.height : 16.0 / 9;
    const double h = room.height() - titleBar - underPicture;
    const double w = std::min(room.width(), widestPicture);
    if (h < w / a) return {a * h, h};
    return {w, w / a};
}

// The window's content size for that picture, rounded half away from zero.
inline QSize content(Size design, std::optional<QSizeF> visibleFrame, double titleBar) {
    const QSizeF p = picture(design, available(visibleFrame), titleBar);
    return {int(std::lround(p.width() + besidePicture)), int(std::lround(p.height() + underPicture))};
}

// Subtitles keep this far from the picture's bottom edge (its top edge for top subtitles): their
// lift plus 0.085 of the height.
inline double subtitleMargin(double lift, double height) { return (lift + 0.085) * height; }

// The pop-up menu's accent counts as light, so the lit entry's words turn near-black, when its
// luminance (sRGB weights) passes 0.6.
inline double luminance(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
inline bool lightAccent(double r, double g, double b) { return luminance(r, g, b) > 0.6; }

// What a key does on the preview. The text is compared in lower case, so Shift+A is "a".
enum class Key { up, down, left, right, enter, menu, pause, audio, subtitle, popUp, back, forward, number };
struct KeyAction {
    Key key;
    int number = 0; // for Key::number
};

// Qt's key code and the typed text; none for a key the preview leaves to the window.
inline std::optional<KeyAction> action(int qtKey, const QString& text) {
    switch (qtKey) {
    case Qt::Key_Up: return KeyAction{Key::up};
    case Qt::Key_Down: return KeyAction{Key::down};
    case Qt::Key_Left: return KeyAction{Key::left};
    case Qt::Key_Right: return KeyAction{Key::right};
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyAction{Key::enter};
    case Qt::Key_Escape: return KeyAction{Key::menu};
    default: break;
    }
    const QString typed = text.toLower();
    if (typed.size() != 1) return std::nullopt;
    const QChar c = typed.front();
    if (c == QLatin1Char(' ')) return KeyAction{Key::pause};
    if (c == QLatin1Char('a')) return KeyAction{Key::audio};
    if (c == QLatin1Char('s')) return KeyAction{Key::subtitle};
    if (c == QLatin1Char('p')) return KeyAction{Key::popUp};
    if (c == QLatin1Char(',')) return KeyAction{Key::back};
    if (c == QLatin1Char('.')) return KeyAction{Key::forward};
    if (c.isDigit()) {
        const int digit = c.digitValue();
        // A numeral other than 0 … 9 in ASCII counts as 0.
        return KeyAction{Key::number, c.unicode() < 128 && digit >= 0 ? digit : 0};
    }
    return std::nullopt;
}

} // namespace tamber::ui::PreviewLogic
