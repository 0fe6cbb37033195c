/*
 * Collects the accessibility events Qt delivers into one list for the whole process, from which
 * the queries pick by event type and role. Constructing a HeardEvents empties the list, installs
 * the recording handler and then switches accessibility on; destroying it undoes this in reverse.
 * Since instances share the list and the handler, only one should live at a time: a second would
 * empty the first one's record.
 */
#include "ui/bench/HeardEvents.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace tamber::uitest {

namespace {

std::vector<HeardEvent>& heard() {
    static std::vector<HeardEvent> events;
    return events;
}

void record(QAccessibleEvent* event) {
    QAccessibleInterface* said = event->accessibleInterface();
    // Name and roles are read now, since the object may change or be gone before a test asks.
    // Without an interface the event is still kept, with NoRole and an empty name.
    QAccessibleInterface* parent = said ? said->parent() : nullptr;
    heard().push_back({event->object(), event->type(), said ? said->role() : QAccessible::NoRole,
                       said ? said->text(QAccessible::Name) : QString(),
                       parent ? parent->role() : QAccessible::NoRole});
}

QPlatformAccessibility* platform() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

} // namespace

HeardEvents::HeardEvents() {
    heard().clear();
    QAccessible::installUpdateHandler(record);
    if (QPlatformAccessibility* accessibility = platform()) accessibility->setActive(true);
}

HeardEvents::~HeardEvents() {
    if (QPlatformAccessibility* accessibility = platform()) accessibility->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    heard().clear();
}

// The reference is to the shared list itself, so later events and clear() show through it.
const std::vector<HeardEvent>& HeardEvents::all() const { return heard(); }

std::vector<std::string> HeardEvents::namesTold(QAccessible::Role role) const {
    std::vector<std::string> names;
    for (const HeardEvent& event : heard())
        if (event.type == QAccessible::NameChanged && event.role == role) names.push_back(event.name.toStdString());
    return names;
}

std::vector<std::string> HeardEvents::notificationsShown(QAccessible::Role in) const {
    std::vector<std::string> names;
    for (const HeardEvent& event : heard())
        if (event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification && event.parentRole == in)
            names.push_back(event.name.toStdString());
    return names;
}

void HeardEvents::clear() { heard().clear(); }

} // namespace tamber::uitest
