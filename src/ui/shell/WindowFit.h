#pragma once
// The one main window takes the start screen's size while it shows the start screen and the
// editor's size, where the user left it, while it shows the editor. The editor's frame is kept
// under "editorFrame" in the settings, across launches. Under Wayland a window cannot place
// itself, so only the size comes back there.
#include <QSize>

class QWidget;

namespace tamber::ui::WindowFit {

// The main window: the first top-level window whose object name begins with "main".
QWidget* window();

// True while the main window is sized for the start screen.
bool showingStartup();

// Fits the main window around the start screen's natural size (the whole content of the window).
void startup(QSize size);
// Fits the main window for the editor: the saved frame when it meets a screen, else the default
// size, centred.
void editor();
// At quit: keeps the editor's frame, unless the start screen is showing.
void storeAtQuit();

} // namespace tamber::ui::WindowFit
