#include "platform/SystemSound.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace tamber {

namespace {

// The freedesktop sound-theme event that stands for each sound this program asks for.
QString themeEvent(const std::string& name) {
    if (name == "Glass") return QStringLiteral("complete");
    return QString::fromStdString(name);
}

} // namespace

void playSystemSound(const std::string& name) {
    const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (player.isEmpty()) return;
    QProcess::startDetached(player, {QStringLiteral("--id"), themeEvent(name)});
}

} // namespace tamber
