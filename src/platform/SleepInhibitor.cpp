/*
 * Asks logind over D-Bus for an inhibitor lock and keeps its file descriptor until destruction. A
 * step that fails leaves fd_ at -1, so construction still succeeds and holding() tells whether
 * there is a lock.
 */
#include "platform/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace tamber {

SleepInhibitor::SleepInhibitor(const std::string& why) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    QDBusInterface manager("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", bus);
    if (!manager.isValid()) return;
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call("Inhibit", QStringLiteral("idle"), QStringLiteral("Tamber"), QString::fromStdString(why),
                     QStringLiteral("block"));
    // The call can succeed and still bring no usable descriptor, so both are checked before
    // copying.
    if (!reply.isValid() || !reply.value().isValid()) return;
    // The reply's descriptor closes with it; the lock is a copy of our own.
    fd_ = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

SleepInhibitor::~SleepInhibitor() {
    if (fd_ >= 0) close(fd_);
}

} // namespace tamber
