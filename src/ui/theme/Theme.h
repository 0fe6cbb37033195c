#pragma once
// The application's one look: Fusion with our dark palette and one style sheet for the plain
// buttons, check boxes and text fields, whatever theme the desktop uses.
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace tamber::ui {

// Call before the application exists: the desktop's fonts and colours are not taken.
void ignoreDesktopTheme();

// Fusion, the palette, the style sheet and the interface font (the system's family when
// `family` is empty) at 13 pixels.
void installTheme(QApplication& app, const QString& family = {});

QPalette tamberPalette();

// The style sheet that draws every plain push button, check box and line edit of both windows.
QString tamberControls();

// Small controls: 20-pixel buttons with 11-pixel text, fields with less padding.
void setCompact(QWidget* control, bool compact = true);

} // namespace tamber::ui
