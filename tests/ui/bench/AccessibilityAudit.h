#pragma once
// The accessibility audit of a window: every control a user can reach (it takes keyboard focus
// or it is a button) has a non-empty accessible name and the role of its kind, and a painted
// control exposes an accessible interface of its own rather than the bare widget's.
#include <QStringList>

class QWidget;

namespace tamber::uitest {

// One sentence per problem, naming the control; empty when the window passes.
QStringList auditAccessibility(QWidget* window);

} // namespace tamber::uitest
