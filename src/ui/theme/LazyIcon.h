#pragma once
// An icon made the first time it is drawn or asked about, for icons that cost something to make
// and may never show before the first paint, or at all (the menu bar's extension arrows).
#include <QIcon>

#include <functional>

namespace tamber::ui {

// `make` runs once, on the GUI thread, when the icon is first drawn or asked for its sizes; the
// icon it returns answers from then on. Copies of the icon share what it made.
QIcon lazyIcon(std::function<QIcon()> make);

} // namespace tamber::ui
