#pragma once
// What assistive tools are told about a list of rows: Qt's own list, except that while a row is
// the current one the list leaves the focus to that row. Qt reports both the list and its current
// row as focused; a screen reader then has two objects to name and an AT-SPI client cannot tell
// which one the keys are on.

namespace tamber::ui {

// Installed once, before any list is asked about (RowsView's constructor calls it).
void installRowsAccessibility();

} // namespace tamber::ui
