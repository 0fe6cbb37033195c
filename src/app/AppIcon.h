#pragma once
// The application's icon, drawn from its SVG on a thread of its own while the windows are made.
#include <QIcon>

namespace tamber::Entry {

// Starts drawing the icon at the sizes the window system asks a scalable icon for (16, 32, 64
// and 128 pixels) and returns it at once; a picture asked for before the drawing is done waits
// for it. Each picture is the one Qt's SVG icon draws at that size. Needs the application.
QIcon appIconAhead();

} // namespace tamber::Entry
