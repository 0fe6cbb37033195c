/*
 * Makes the small widgets the inspectors are built of, each given its font, colour and behaviour
 * in one call. Notes and check boxes start from the shared DetailsParts versions and are adjusted
 * here; the others are made directly. Nothing is kept afterwards: the caller places the widget,
 * and the parent passed in owns it.
 */
#include "ui/details/MediaDetailsParts.h"

#include "ui/details/DetailsParts.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

namespace tamber::ui::Details {

void setColour(QWidget* widget, const QColor& colour) {
    // Changes a copy of the widget's own palette, so its other colours stay. Both roles are set
    // because labels draw with WindowText and entry fields with Text.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel* note(const QString& text, const QColor& colour, QWidget* parent) {
    QLabel* label = DetailsParts::note(text, parent, colour);
    // A label otherwise guesses the format, and a text holding something like a tag would be drawn
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void showNote(QLabel* note, const std::optional<QString>& text) {
    // Without a text the old one stays in the hidden label, so the text alone does not tell
    // whether the note is showing.
    if (text) note->setText(*text);
    note->setVisible(text.has_value());
}

QLabel* caption(const QString& text, double pixels, const QColor& colour, QWidget* parent) {
    // A name in a narrow column ends in "…" with its full text as the tooltip.
    auto* label = new ElidedLabel(text, parent);
    label->setFont(themeFont(pixels));
    setColour(label, colour);
    return label;
}

QToolButton* symbolButton(const QString& symbol, const QString& help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol, secondaryText));
    button->setIconSize(QSize(14, 14));
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(help);
    // Lets a click take the focus as well as Tab, which is all a tool button accepts by itself.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QCheckBox* checkBox(const QString& text, double pixels, QWidget* parent) {
    QCheckBox* box = DetailsParts::checkBox(text, {}, parent);
    box->setFont(themeFont(pixels));
    return box;
}

QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace tamber::ui::Details
