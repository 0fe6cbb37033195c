#pragma once
// What assistive tools are told about the "Slides" list: Qt's own list, with the length field of
// the row being edited as one more child (Qt's list leaves out the field it opens over a row),
// and, while that field has the keys, neither the list nor its current row says it is focused.

namespace tamber::ui {

// Installed once, before any Slides list is asked about (SlideList's constructor calls it).
void installSlideListAccessibility();

} // namespace tamber::ui
