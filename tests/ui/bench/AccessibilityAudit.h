#pragma once
// The accessibility audit of a window: every control a user can reach (it takes keyboard focus
// or it is a button) has a non-empty accessible name and the role of its kind, and a painted
// control exposes an accessible interface of its own rather than the bare widget's.
#include <QStringList>

class QWidget;

namespace tamber::uitest {

// One sentence per problem, naming the control; empty when the window passes.
QStringList auditAccessibility(QWidget* window);

// Every control of the window that Tab reaches looks different with the focus than without it
// (its focus mark shows); one sentence per control that does not, naming it. The window must be
// shown and active. Controls in `exempt` are passed over.
QStringList auditFocusMarks(QWidget* window, const QList<QWidget*>& exempt = {});

} // namespace tamber::uitest
