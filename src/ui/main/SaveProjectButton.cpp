/*
 * Paints a bar with a symbol and a label, and hands each click straight to the model's save. Its
 * one changing state, enabled or not, is read from the model when the button is made and again
 * whenever the project changes. Painting and the size hint measure the label in the same font, so
 * the hint leaves room for what is drawn.
 */
#include "ui/main/SaveProjectButton.h"

#include "editor/AppModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Faded.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tamber::ui {

namespace {

constexpr double radius = 6, gap = 7, symbolSize = 12;
const QString symbol = QStringLiteral("square.and.arrow.down.fill");

QFont labelFont() { return themeFont(11, QFont::Black, 1.1); }

} // namespace

SaveProjectButton::SaveProjectButton(AppModel& model, QWidget* parent) : QAbstractButton(parent), model_(model) {
    setText(QStringLiteral("SAVE PROJECT"));
    setAccessibleName(text());
    setToolTip(QStringLiteral("Save the project now (Ctrl+S). It also saves itself a moment after every change."));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, &model_, &AppModel::saveProject);
    connect(&model_, &AppModel::projectChanged, this, &SaveProjectButton::refresh);
    // The signal reports later changes only, so the state at the start is read here.
    refresh();
}

QSize SaveProjectButton::sizeHint() const {
    const double w = symbolSize + gap + QFontMetricsF(labelFont()).horizontalAdvance(text()) + 24;
    return QSize(int(std::ceil(w)), barHeight);
}

void SaveProjectButton::refresh() { setEnabled(model_.openProject().has_value()); }

void SaveProjectButton::paintEvent(QPaintEvent*) {
    paintFaded(this, isEnabled() ? 1 : disabledOpacity, [this](QPainter& p) {
        QPainterPath shape;
        // Half a pixel in on each side, the one-pixel edge covers whole pixels and stays inside
        // the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.fillPath(shape, isDown() ? tamberBlue : tamberNavy);
        p.setPen(QPen(hasFocus() ? tamberBlue : tamberNavyEdge, 1));
        p.drawPath(shape);

        const QFontMetricsF metrics(labelFont());
        const double textWidth = metrics.horizontalAdvance(text());
        // Symbol, gap and label are centred as one group: in a bar 200 wide, a label of 100 puts
        // the symbol at 40.5 and the text at 59.5.
        const double left = (width() - symbolSize - gap - textWidth) / 2;
        paintSymbol(p, symbol, QRectF(left, (height() - symbolSize) / 2, symbolSize, symbolSize));
        p.setFont(labelFont());
        p.setPen(Qt::white);
        p.drawText(QRectF(left + symbolSize + gap, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    });
}

} // namespace tamber::ui
