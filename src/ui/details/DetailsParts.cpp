/*
 * Builds the small widgets and layouts the inspectors are put together from, so that they share
 * fonts, margins and colours. Each builder returns a new object, owned by the parent it is given
 * or by the layout or widget it is later added to; showWhilePresent and setNoteColour change
 * existing widgets instead.
 */
#include "ui/details/DetailsParts.h"

#include "ui/theme/Colors.h"
#include "ui/theme/ElidedCheckBox.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamber::ui::DetailsParts {

QLabel* note(const QString& text, QWidget* parent, const QColor& colour, double pixels) {
    auto* label = new QLabel(text, parent);
    label->setFont(themeFont(pixels));
    label->setWordWrap(true);
    // An invalid colour means the caller named none.
    setNoteColour(label, colour.isValid() ? colour : secondaryText);
    return label;
}

void setNoteColour(QLabel* note, const QColor& colour) {
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, colour);
    note->setPalette(palette);
}

QWidget* divider(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 4, 0, 4);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // The line has no frame to draw, so it is visible only through its filled background.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, tamberEdge);
    line->setPalette(palette);
    column->addWidget(line);
    return holder;
}

// Returned without a parent; the caller has to put it into a widget or another layout.
QHBoxLayout* row(int spacing) {
    auto* line = new FlowRow;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

QWidget* columnWidget(QVBoxLayout** column, int spacing, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // A caller that passes null can still reach the column through layout() on the holder.
    if (column) *column = layout;
    return holder;
}

QCheckBox* checkBox(const QString& text, const QString& help, QWidget* parent) {
    auto* box = new ElidedCheckBox(text, parent);
    box->setFont(themeFont(11));
    box->setAccessibleName(text);
    if (!help.isEmpty()) box->setToolTip(help);
    return box;
}

QLabel* label(const QString& text, double pixels, QWidget* parent) {
    auto* l = new ElidedLabel(text, parent);
    l->setFont(themeFont(pixels));
    return l;
}

QWidget* buttonGrid(const QList<QWidget*>& buttons, int columns, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Fills row by row: with 3 columns, button 4 goes to row 1, column 1. columns must not be 0,
    // since it divides.
    for (int i = 0; i < buttons.size(); ++i) grid->addWidget(buttons[i], i / columns, i % columns, Qt::AlignLeft);
    // The empty column after the last takes the spare width, which keeps the buttons together at
    // the left.
    grid->setColumnStretch(columns, 1);
    return holder;
}

// An inspector without a parent is not shown, because show() would open it as a window of its own.
void showWhilePresent(QWidget* inspector, bool present) {
    if (!present)
        inspector->hide();
    else if (inspector->parentWidget())
        inspector->show();
}

} // namespace tamber::ui::DetailsParts
