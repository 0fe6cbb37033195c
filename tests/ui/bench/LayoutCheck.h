#pragma once
// The layout check: every control a window shows lies inside the window, inside every widget it
// sits in and, across, inside the viewport of the scroll area that holds it (a column that
// scrolls only up and down must never hide a control at its side); its text is readable or, when
// shortened, its full text is one hover away in a tooltip.
#include <QStringList>

class QWidget;

namespace tamber::uitest {

// One line per control that breaks a rule, naming it, where it is and what is wrong; empty when
// every shown control under root fits.
QStringList layoutProblems(QWidget* root);

} // namespace tamber::uitest
