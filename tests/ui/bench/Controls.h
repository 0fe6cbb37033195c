#pragma once
// Finding a control as a person with a screen reader does: by the name they hear and the kind of
// control it is, among the controls shown under a widget. Tests that reach controls this way keep
// the views' headers free of getters that exist only for them, and fail when a control loses the
// name a user would hear.
#include <QAccessible>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <stdexcept>
#include <vector>

namespace tamber::uitest {

// The name assistive tools read for the widget: its accessible interface's name, or else its
// accessible name, or else its text.
QString heardName(QWidget* widget);

// The role assistive tools are told, or NoRole when the widget has no accessible interface.
QAccessible::Role heardRole(QWidget* widget);

// Every widget under root (not root itself) that is shown with it and has the role.
std::vector<QWidget*> controlsWithRole(QWidget* root, QAccessible::Role role);

// What a failure lists: "name (role)" for each control shown under root, in the order found.
QStringList heardControls(QWidget* root);

// Every control shown under root with the role whose heard name is `name`, or matches `name`.
std::vector<QWidget*> controlsNamed(QWidget* root, const QString& name, QAccessible::Role role);
std::vector<QWidget*> controlsNamed(QWidget* root, const QRegularExpression& name, QAccessible::Role role);

// Thrown when a control is missing or more than one answers: Google Test reports its text as the
// failure, which names every control it saw, and the test stops there instead of crashing.
class NoSuchControl : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
[[noreturn]] void notFound(QWidget* root, const QString& wanted, QAccessible::Role role, std::size_t count);
}

// The one control shown under root with this name and role, as W; throws NoSuchControl naming
// the controls it saw when there is none, more than one, or it is not a W.
template <class W = QWidget, class Name>
W* control(QWidget* root, const Name& name, QAccessible::Role role) {
    const auto found = controlsNamed(root, name, role);
    W* cast = found.size() == 1 ? qobject_cast<W*>(found.front()) : nullptr;
    if (!cast) {
        if constexpr (std::is_same_v<Name, QRegularExpression>)
            detail::notFound(root, name.pattern(), role, found.size());
        else
            detail::notFound(root, QString(name), role, found.size());
    }
    return cast;
}

// Whether a control with this name and role is shown under root.
template <class Name>
bool shows(QWidget* root, const Name& name, QAccessible::Role role) {
    return !controlsNamed(root, name, role).empty();
}

} // namespace tamber::uitest
