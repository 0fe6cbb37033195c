#pragma once
// The small pieces the media, project and playlist inspectors are built of, over the inspectors'
// shared parts (DetailsParts.h): notes in a role's colour, captions, icon-only buttons named by
// their help, check boxes in a given size and a column without margins.
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace tamber::ui::Details {

// An explanatory note in 10-pixel type and the given colour, wrapping as far as it needs.
QLabel* note(const QString& text, const QColor& colour, QWidget* parent = nullptr);
// Shows the text, or hides the note when there is none.
void showNote(QLabel* note, const std::optional<QString>& text);
// A plain text in the given size and colour, on one line.
QLabel* caption(const QString& text, double pixels, const QColor& colour, QWidget* parent = nullptr);
// A borderless button showing only a symbol; the help text is also its accessible name.
QToolButton* symbolButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);
// A check box in the theme's look, 11 pixels unless told.
QCheckBox* checkBox(const QString& text, double pixels = 11, QWidget* parent = nullptr);
// A column without margins.
QVBoxLayout* column(QWidget* owner, int spacing = 6);
// Sets the text colour of a label.
void setColour(QWidget* widget, const QColor& colour);

} // namespace tamber::ui::Details
