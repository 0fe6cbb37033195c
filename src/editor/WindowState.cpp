/*
 * Holds the windows' passing state and announces its changes. The setters hand the member and the
 * new value to publish() and emit their signal only when it returns true, so receivers can read
 * the new state from the getter. The preview request is the exception: it is an event, not a
 * value.
 */
#include "editor/WindowState.h"

#include "editor/Publish.h"

namespace tamber {

namespace fs = std::filesystem;

WindowState::WindowState(QObject* parent) : QObject(parent) {}

void WindowState::setStartupLast(std::optional<fs::path> file) {
    if (publish(startupLast_, std::move(file))) emit startupLastChanged();
}

void WindowState::setLaunchCountdown(bool on) {
    if (publish(launchCountdown_, on)) emit launchCountdownChanged();
}

void WindowState::setInfoArea(InfoArea area) {
    if (publish(panels_.infoArea, area)) emit infoAreaChanged();
}

void WindowState::setShowBuild(bool shown) {
    if (publish(panels_.showBuild, shown)) emit showBuildChanged();
}

void WindowState::setShowNewMenu(bool shown) {
    if (publish(panels_.showNewMenu, shown)) emit showNewMenuChanged();
}

void WindowState::setShowSlideshowImport(bool shown) {
    if (publish(panels_.showSlideshowImport, shown)) emit showSlideshowImportChanged();
}

void WindowState::setShowChangeType(bool shown) {
    if (publish(panels_.showChangeType, shown)) emit showChangeTypeChanged();
}

void WindowState::setShowConnections(bool shown) {
    if (publish(panels_.showConnections, shown)) emit showConnectionsChanged();
}

// Counting up makes two requests in a row differ, so the second is announced as well. The count
// rises before the signal, so a receiver of the first request reads 1.
void WindowState::requestPreview() {
    ++previewRequest_;
    emit previewRequestChanged();
}

void WindowState::setImporting(int count) {
    if (publish(importing_, count)) emit importingChanged();
}

void WindowState::setPendingSlides(std::vector<fs::path> pictures) {
    if (publish(pendingSlides_, std::move(pictures))) emit pendingSlidesChanged();
}

void WindowState::setDuplicating(std::optional<double> share) {
    if (publish(duplicating_, share)) emit duplicatingChanged();
}

} // namespace tamber
