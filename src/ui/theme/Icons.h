#pragma once
// The symbols the windows draw ("film.stack", "lock.fill", "chevron.right", …): one table from
// each name to our own SVG drawing, compiled in. A name outside the table is a mistake in the
// calling view; it draws a crossed box and logs "no icon named", which the widget tests fail on.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace tamber::ui {

// Every name in the table, sorted.
QStringList symbolNames();
bool hasSymbol(const QString& name);

// The symbol in `tint` (its white parts take the tint, its black parts stay black), `pixels`
// square, transparent around it.
QImage symbolImage(const QString& name, int pixels, const QColor& tint = Qt::white);
// Draws the symbol into the rectangle at the painter's device resolution.
void paintSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& tint = Qt::white);
QIcon symbolIcon(const QString& name, const QColor& tint = Qt::white);

} // namespace tamber::ui
