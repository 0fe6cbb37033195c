#pragma once
// How the one main window changes size between the start screen and the editor, without a
// window: the stored text of the editor's frame ("{{120, 80}, {1500, 940}}": origin, then size,
// in screen coordinates, the whole window with its title bar), when a frame counts as the
// editor's, and which saved frame comes back.
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace tamber::WindowFitLogic {

inline constexpr QSize editorMinimum{1180, 720};
inline constexpr QSize editorDefault{1500, 940};
// A start screen narrower than this has not been laid out yet.
inline constexpr int smallestStartWidth = 100;
// The window must be this much wider than the start screen for its frame to be the editor's.
inline constexpr int editorMargin = 60;

QString frameText(const QRect& frame);
// None for a missing or malformed text and for a frame whose width is not above 0.
std::optional<QRect> parseFrame(const QString& text);

// What a window's frame adds to its inner size (borders, title bar), from the frame size the window
// system last reported. Just after the window is resized that frame can still be measured against
// the old size, and come out smaller than the window inside it, or hundreds of pixels larger: the
// last plausible decoration stands in for it then.
inline constexpr int largestDecoration = 200;
QSize decoration(QSize window, QSize reportedFrame, QSize lastPlausible);

// Whether the window's frame is stored as the editor's as the window turns to the start screen.
bool storesEditorFrame(bool showingStartup, int windowWidth, int startWidth);

// The saved frame when it meets one of the screens' visible areas at all; otherwise none, and
// the editor opens at its default size, centred.
std::optional<QRect> restoredFrame(const std::optional<QRect>& saved, const std::vector<QRect>& screens);

// Whether a window manager's move of a frame just put somewhere stays: when the frame shows more
// of itself on the screen where it was moved than where it was put (the window manager's answer
// to a window grown past the screen's edge). A placement that shows less is undone.
bool moveStays(const QRect& screen, const QRect& moved, const QPoint& put);

} // namespace tamber::WindowFitLogic
