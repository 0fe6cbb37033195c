/*
 * Builds two lines of icon buttons, each of which runs one arrange command on a fixed set of
 * elements. The constructor walks a table of symbol, help text and command, and connects each
 * button to model.elements().arrange. The bar keeps no selection of its own: the ids are copied
 * into each button's handler, so a changed selection needs a new bar.
 */
#include "ui/details/ArrangeBar.h"

#include "editor/ElementCommands.h"
#include "editor/MenuEdits.h"
#include "ui/details/DetailsParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

// Paints itself whole, without the style's frame, so the disabled and focused looks are drawn here
// too.
class ArrangeIcon : public QToolButton {
public:
    ArrangeIcon(const QString& symbol, QWidget* parent) : QToolButton(parent), symbol_(symbol) { setFixedSize(26, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1 : disabledOpacity);
        p.setPen(hasFocus() ? QPen(tamberBlue, 1) : Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.11f, 0.16f, 0.32f));
        // The half-pixel inset keeps the one-pixel focus outline inside the widget and on pixel
        // centres.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        // Centred: in the 26 by 22 button the 13-unit square starts at (6.5, 4.5).
        paintSymbol(p, symbol_, QRectF(width() / 2.0 - 6.5, height() / 2.0 - 6.5, 13, 13), Qt::white);
    }

private:
    QString symbol_;
};

} // namespace

ArrangeBar::ArrangeBar(AppModel& model, UUID menuID, std::vector<UUID> ids, QWidget* parent) : QWidget(parent) {
    struct Item {
        const char* symbol;
        const char* help;
        Arrange how;
        bool gapBefore;
    };
    // The array is six wide and the second line has five buttons, so its last entry has no symbol,
    // which ends the loop below.
    const Item rows[2][6] = {
        {{"align.horizontal.left", "Line up their left edges", Arrange::left, false},
         {"align.horizontal.center", "Line up their middles, across", Arrange::centre, false},
         {"align.horizontal.right", "Line up their right edges", Arrange::right, false},
         {"align.vertical.top", "Line up their tops", Arrange::top, true},
         {"align.vertical.center", "Line up their middles, down", Arrange::middle, false},
         {"align.vertical.bottom", "Line up their bottoms", Arrange::bottom, false}},
        {{"distribute.horizontal.center", "Equal gaps across (3 or more; the outer two stay)", Arrange::distributeAcross, false},
         {"distribute.vertical.center", "Equal gaps down (3 or more; the outer two stay)", Arrange::distributeDown, false},
         {"arrow.left.and.right.square", "Make them all as wide as the widest", Arrange::sameWidth, true},
         {"arrow.up.and.down.square", "Make them all as tall as the tallest", Arrange::sameHeight, false},
         {"rectangle.center.inset.filled", "Centre each on the menu, across", Arrange::centreOnMenu, true},
         {nullptr, nullptr, Arrange::left, false}}};
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const auto& items : rows) {
        auto* line = P::row(4);
        for (const Item& item : items) {
            if (!item.symbol) break;
            if (item.gapBefore) line->addSpacing(8);
            auto* b = new ArrangeIcon(QString::fromLatin1(item.symbol), this);
            b->setToolTip(QString::fromUtf8(item.help));
            b->setAccessibleName(QString::fromUtf8(item.help));
            const bool spacing = item.how == Arrange::distributeAcross || item.how == Arrange::distributeDown;
            // Even spacing moves only what lies between the outer two, so with two elements there
            // is nothing to move and the button is off.
            b->setEnabled(!spacing || ids.size() >= 3);
            // model is held by reference and has to outlive the bar.
            connect(b, &QToolButton::clicked, this,
                    [&model, menuID, ids, how = item.how] { model.elements().arrange(menuID, ids, how); });
            line->addWidget(b);
            buttons_.push_back(b);
        }
        line->addStretch(1);
        column->addLayout(line);
    }
}

} // namespace tamber::ui
