#pragma once
// The application with its windows, started when no command-line mode applies.
namespace tamber::Entry {

// True when a display server is named (DISPLAY or WAYLAND_DISPLAY): without one Qt would abort.
bool haveDisplay();

// Makes the application, installs the theme and shows the main window; returns the status the
// application quits with (0 when the last window is closed). A copy of Tamber already running
// takes the files instead, and this one returns 0 at once.
int runWindows(int argc, char** argv);

} // namespace tamber::Entry
