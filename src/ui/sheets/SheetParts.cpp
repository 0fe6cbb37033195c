#include "ui/sheets/SheetParts.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>

namespace tamber::ui::SheetParts {

QLabel* label(const QString& text, double pixels, QFont::Weight weight, const QColor& colour, QWidget* parent) {
    // A line too long for the sheet ends in "…" with its full text as the tooltip.
    auto* made = new ElidedLabel(text, parent);
    made->setFont(themeFont(pixels, weight));
    setColour(made, colour);
    return made;
}

QLabel* heading(const QString& text, QWidget* parent) { return label(text, 11, QFont::Black, secondaryText, parent); }

QLabel* wrapped(const QString& text, double pixels, const QColor& colour, QWidget* parent) {
    QLabel* made = label(text, pixels, QFont::Normal, colour, parent);
    made->setWordWrap(true);
    return made;
}

void setColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // Inside a button a label would otherwise take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    // A sheet's content is moved into its window after it is made, and the application's style
    // sheet then gives a label back the palette it had when first polished: white. A colour in the
    // label's own style sheet stays.
    const QString sheet = QStringLiteral("color: rgba(%1, %2, %3, %4);")
                              .arg(colour.red())
                              .arg(colour.green())
                              .arg(colour.blue())
                              .arg(colour.alpha());
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

void setSymbol(QLabel* label, const QString& symbol, int pixels, const QColor& tint) {
    label->setPixmap(QPixmap::fromImage(symbolImage(symbol, pixels, tint)));
    label->setFixedSize(pixels, pixels);
}

QPushButton* button(const QString& title, QWidget* parent) {
    auto* made = new QPushButton(title, parent);
    made->setAutoDefault(false);
    made->setAccessibleName(title);
    return made;
}

void bindKeys(QWidget* sheet, std::function<void()> accept, std::function<bool()> acceptable,
              std::function<void()> cancel) {
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), sheet);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, sheet, [accept, acceptable] {
            if (acceptable()) accept();
        });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), sheet);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, sheet, cancel);
}

} // namespace tamber::ui::SheetParts
