#pragma once
// The application with its windows, started when no command-line mode applies.
#include <functional>

namespace tamber::Entry {

// True when a display server is named (DISPLAY or WAYLAND_DISPLAY): without one Qt would abort.
bool haveDisplay();

// Makes the application, installs the theme and shows the main window; returns the status the
// application quits with (0 when the last window is closed). A copy of Tamber already running
// takes the files instead, and this one returns 0 at once.
int runWindows(int argc, char** argv);

// Runs `then` on the GUI thread once the first widget of the application has painted and the
// event loop is back. Needs the application.
void afterFirstPaint(std::function<void()> then);

} // namespace tamber::Entry
