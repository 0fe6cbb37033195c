/*
 * Sends the file manager an asynchronous D-Bus request and returns before the answer is known. The
 * folder is opened instead either at once, when there is no session bus, or later from the reply
 * handler, when the call ends in an error.
 */
#include "ui/widgets/ShowInFolder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

namespace tamber::ui {

void showInFolder(const std::filesystem::path& file, const std::function<void(const std::filesystem::path&)>& openFolder) {
    const std::filesystem::path folder = file.parent_path();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return openFolder(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs, not paths, so a space in the file name travels as %20.
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded)}
         << QString();
    // Asked without waiting, so a file manager slow to start never holds the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    // The folder and the callback are captured by value because this function has returned by the
    // time the reply comes. Running out of the 5000 ms also arrives here as an error. The watcher
    // has no parent, so it has to delete itself.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder, openFolder] {
        if (watcher->isError()) openFolder(folder);
        watcher->deleteLater();
    });
}

} // namespace tamber::ui
