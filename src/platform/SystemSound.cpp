#include "platform/SystemSound.h"

#include "platform/ChildProcess.h"

#include <QStandardPaths>

#include <thread>

namespace tamber {

namespace {

// The freedesktop sound-theme event that stands for each sound this program asks for.
std::string themeEvent(const std::string& name) {
    if (name == "Glass") return "complete";
    return name;
}

} // namespace

void playSystemSound(const std::string& name) {
    const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (player.isEmpty()) return;
    // Started like every other child (never a fork of this whole process) and reaped by a thread
    // of its own, so the caller goes on at once and no zombie is left.
    std::thread([player = player.toStdString(), event = themeEvent(name)] {
        ChildProcess child(player, {"--id", event});
        if (!child.launch()) child.waitForExit();
    }).detach();
}

} // namespace tamber
