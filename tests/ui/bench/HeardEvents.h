#pragma once
// What assistive tools are told while one lives: it switches the platform's accessibility on
// (as a screen reader starting does) and records each accessibility event with the name its
// object had then, as Qt's own accessibility tests do. The offscreen platform keeps
// accessibility off, and with it off Qt sends no event anywhere.
#include <QAccessible>
#include <QString>

#include <string>
#include <vector>

class QObject;

namespace tamber::uitest {

struct HeardEvent {
    QObject* object;
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QAccessible::Role parentRole;
};

class HeardEvents {
public:
    HeardEvents();
    ~HeardEvents();
    HeardEvents(const HeardEvents&) = delete;
    HeardEvents& operator=(const HeardEvents&) = delete;

    const std::vector<HeardEvent>& all() const;
    // The names told as changed (NameChanged) for objects of that role, in order.
    std::vector<std::string> namesTold(QAccessible::Role role) const;
    // The names of notifications shown (ObjectShow) inside objects of that role, in order: what
    // a screen reader speaks.
    std::vector<std::string> notificationsShown(QAccessible::Role in) const;
    void clear();
};

} // namespace tamber::uitest
