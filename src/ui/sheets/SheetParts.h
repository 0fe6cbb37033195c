#pragma once
// Small pieces every sheet is made of: labels in the theme's pixel fonts and colours, section
// headings, a symbol as a picture, and the Return and Escape keys bound to a sheet's actions.
#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QWidget;
class QPushButton;

namespace tamber::ui::SheetParts {

QLabel* label(const QString& text, double pixels, QFont::Weight weight = QFont::Normal,
              const QColor& colour = Qt::white, QWidget* parent = nullptr);
// "CHECK PROJECT": heavy, 11 pixels, secondary.
QLabel* heading(const QString& text, QWidget* parent = nullptr);
// A label that wraps onto as many lines as it needs.
QLabel* wrapped(const QString& text, double pixels, const QColor& colour, QWidget* parent = nullptr);
void setColour(QLabel* label, const QColor& colour);
// Shows the symbol in the label, `pixels` square, in the tint.
void setSymbol(QLabel* label, const QString& symbol, int pixels, const QColor& tint);
// A plain push button with its accessible name; Return never presses it on its own.
QPushButton* button(const QString& title, QWidget* parent = nullptr);

// Return (and Enter) runs `accept` and Escape runs `cancel` while the sheet's window is active;
// `acceptable` says whether Return does anything now.
void bindKeys(QWidget* sheet, std::function<void()> accept, std::function<bool()> acceptable,
              std::function<void()> cancel);

} // namespace tamber::ui::SheetParts
