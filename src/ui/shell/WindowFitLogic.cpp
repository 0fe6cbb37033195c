/*
 * Plain arithmetic on rectangles and their text, with no window and no kept state, so the answers
 * depend on the arguments alone; an unusable stored frame gives none rather than a default.
 */
#include "ui/shell/WindowFitLogic.h"

#include <QRegularExpression>

namespace tamber::WindowFitLogic {

QString frameText(const QRect& frame) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRect> parseFrame(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*\{\s*\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}\s*,\s*\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}\s*\}\s*$)"));
    const auto match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QRect frame(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                      match.captured(4).toInt());
    // toInt() gives 0 for a number too large for int, so such a width is refused here as well.
    if (frame.width() <= 0) return std::nullopt;
    return frame;
}

QSize decoration(QSize window, QSize reportedFrame, QSize lastPlausible) {
    const QSize added = reportedFrame - window;
    // A 1500-wide window whose frame is still reported as 1180 gives -320, so the last plausible
    // value is used.
    const bool plausible = added.width() >= 0 && added.height() >= 0 && added.width() < largestDecoration &&
                           added.height() < largestDecoration;
    return plausible ? added : lastPlausible;
}

bool storesEditorFrame(bool showingStartup, int windowWidth, int startWidth) {
    // A start screen 900 wide needs a window at least 961 wide.
    return !showingStartup && windowWidth > startWidth + editorMargin;
}

std::optional<QRect> restoredFrame(const std::optional<QRect>& saved, const std::vector<QRect>& screens) {
    if (!saved) return std::nullopt;
    for (const QRect& screen : screens)
        if (screen.intersects(*saved)) return saved;
    return std::nullopt;
}

namespace {

qint64 shownArea(const QRect& screen, const QRect& frame) {
    const QRect on = frame.intersected(screen);
    return on.isEmpty() ? 0 : qint64(on.width()) * on.height();
}

} // namespace

bool moveStays(const QRect& screen, const QRect& moved, const QPoint& put) {
    // Strictly more: a move that leaves the same area showing does not stay.
    return shownArea(screen, moved) > shownArea(screen, QRect(put, moved.size()));
}

} // namespace tamber::WindowFitLogic
