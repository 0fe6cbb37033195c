#pragma once
// One of N: a checkable button that reads to assistive tools as a radio button ("one of N"),
// checked while it is the chosen one, whose press action chooses it. For the painted choice
// buttons and segments that look like buttons but pick one of a group.
class QAbstractButton;
class QObject;

namespace tamber::ui {

// Call in the button's constructor.
void showAsRadio(QAbstractButton* button);

// Forgets the interface assistive tools were given for the object before its role was set (a
// text or name set earlier makes one while they listen), so the next asking gets the right one.
void remakeAccessible(QObject* object);

} // namespace tamber::ui
