/*
 * Searches the descendants of a root widget by what accessibility reports about them. The role
 * filter runs first and takes only widgets visible relative to the root; the name searches then
 * narrow its result with a comparison passed in as a callable. A lookup that fails ends in an
 * exception listing the controls that were there. The pointers returned still belong to the widget
 * tree and are good only while those widgets live.
 */
#include "ui/bench/Controls.h"

#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QVariant>

namespace tamber::uitest {

QString heardName(QWidget* widget) {
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
        const QString name = face->text(QAccessible::Name);
        if (!name.isEmpty()) return name;
    }
    if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
    // A widget without a "text" property gives an invalid QVariant, which becomes an empty string.
    return widget->property("text").toString();
}

QAccessible::Role heardRole(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->role() : QAccessible::NoRole;
}

std::vector<QWidget*> controlsWithRole(QWidget* root, QAccessible::Role role) {
    std::vector<QWidget*> found;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisibleTo(root) && heardRole(w) == role) found.push_back(w);
    return found;
}

namespace {

QString roleName(QAccessible::Role role) {
    // valueToKey returns null for a value the enum does not name; the number is shown instead.
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

template <class Matches>
std::vector<QWidget*> namedWhere(QWidget* root, QAccessible::Role role, Matches matches) {
    std::vector<QWidget*> found;
    for (QWidget* w : controlsWithRole(root, role))
        if (matches(heardName(w))) found.push_back(w);
    return found;
}

} // namespace

QStringList heardControls(QWidget* root) {
    QStringList heard;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        const QAccessible::Role role = heardRole(w);
        const QString name = heardName(w);
        // Nameless Client widgets are mostly plain containers and would bury the useful entries.
        if (role == QAccessible::NoRole || (name.isEmpty() && role == QAccessible::Client)) continue;
        heard << QStringLiteral("\"%1\" (%2)").arg(name, roleName(role));
    }
    return heard;
}

std::vector<QWidget*> controlsNamed(QWidget* root, const QString& name, QAccessible::Role role) {
    return namedWhere(root, role, [&](const QString& heard) { return heard == name; });
}

std::vector<QWidget*> controlsNamed(QWidget* root, const QRegularExpression& name, QAccessible::Role role) {
    // The pattern is not anchored: "Save" also matches "Save as", unless it is written "^Save$".
    return namedWhere(root, role, [&](const QString& heard) { return name.match(heard).hasMatch(); });
}

namespace detail {

void notFound(QWidget* root, const QString& wanted, QAccessible::Role role, std::size_t count) {
    // A count of 1 means the name and role matched but the cast to the wanted class failed.
    const QString what = count == 0 ? QStringLiteral("no") : count == 1 ? QStringLiteral("one, of another class,")
                                                                        : QString::number(count);
    throw NoSuchControl(QStringLiteral("%1 control named \"%2\" (%3) under %4; it shows: %5")
                            .arg(what, wanted, roleName(role), QString::fromLatin1(root->metaObject()->className()),
                                 heardControls(root).join(QStringLiteral(", ")))
                            .toStdString());
}

} // namespace detail

} // namespace tamber::uitest
