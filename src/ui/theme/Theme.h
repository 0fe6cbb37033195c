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

// When the style sheet for the plain controls goes in: with the rest of the theme, or later
// through installControls.
enum class Controls { now, later };

// Fusion, the palette, the style sheet and the interface font (the system's family when
// `family` is empty) at 13 pixels.
void installTheme(QApplication& app, const QString& family = {}, Controls controls = Controls::now);

// The style sheet for the plain controls. Every widget shown by then is styled again, so the
// windows put it in after their first paint: until then a widget that needs its rules carries
// them itself (the start screen's name field wears tamberFields()).
void installControls(QApplication& app);

QPalette tamberPalette();

// The style sheet that draws every plain push button, check box and line edit of both windows.
QString tamberControls();

// Its rules for line edits.
QString tamberFields();

// Small controls: 20-pixel buttons with 11-pixel text, fields with less padding.
void setCompact(QWidget* control, bool compact = true);

} // namespace tamber::ui
