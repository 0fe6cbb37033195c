#pragma once
// Small pieces every menu inspector is made of: the explanatory note in its role's colour, the
// divider, a horizontal row, a column, and a check box in the inspectors' small type.
#include <QColor>
#include <QList>
#include <QString>

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace tamber::ui::DetailsParts {

// A 10-pixel note that wraps; secondary text unless another colour is given.
QLabel* note(const QString& text, QWidget* parent = nullptr, const QColor& colour = {}, double pixels = 10);
void setNoteColour(QLabel* note, const QColor& colour);
// A one-pixel line with 4 pixels of space above and below.
QWidget* divider(QWidget* parent = nullptr);
QHBoxLayout* row(int spacing = 8);
// A widget holding a column without margins; its layout through `column`.
QWidget* columnWidget(QVBoxLayout** column, int spacing = 6, QWidget* parent = nullptr);
QCheckBox* checkBox(const QString& label, const QString& help = {}, QWidget* parent = nullptr);
QLabel* label(const QString& text, double pixels = 11, QWidget* parent = nullptr);
// Buttons in rows of `columns`, left-aligned, so a row of theme buttons fits the narrow column.
QWidget* buttonGrid(const QList<QWidget*>& buttons, int columns, QWidget* parent = nullptr);

// Hides an inspector or section whose object is gone and shows it again once it is back. One not
// yet placed (no parent) is left as it is: shown then, it would open as a window of its own and
// take the activation from the editor's window, so no key reached it any more.
void showWhilePresent(QWidget* inspector, bool present);

} // namespace tamber::ui::DetailsParts
