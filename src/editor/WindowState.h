#pragma once
// What the windows show at the editor's word, apart from the document: which sheet is open, the
// part of the window under the pointer, the preview asked for, the start screen's countdown and
// the project it would open, the pictures waiting for the New Slideshow sheet, and the work in
// progress the toolbar shows (files being imported, a duplicate's Assets being copied). It is
// owned by the application beside the editor controller, which writes it where an operation
// opens a sheet or starts such work; nothing in it is saved with the project.
#include "editor/InfoArea.h"

#include <QObject>

#include <filesystem>
#include <optional>
#include <vector>

namespace tamber {

class WindowState : public QObject {
    Q_OBJECT

public:
    // What the windows show or hide, kept together.
    struct Panels {
        InfoArea infoArea = InfoArea::none;
        bool showBuild = false;
        bool showNewMenu = false;
        bool showSlideshowImport = false;
        bool showChangeType = false;
        bool showConnections = false;
    };

    explicit WindowState(QObject* parent = nullptr);

    // The start screen: the project its countdown would open, and whether the countdown may run
    // (it stops for good once a project is opened or closed).
    const std::optional<std::filesystem::path>& startupLast() const { return startupLast_; }
    void setStartupLast(std::optional<std::filesystem::path> file);
    bool launchCountdown() const { return launchCountdown_; }
    void setLaunchCountdown(bool on);

    const Panels& panels() const { return panels_; }
    InfoArea infoArea() const { return panels_.infoArea; }
    void setInfoArea(InfoArea area);
    bool showBuild() const { return panels_.showBuild; }
    void setShowBuild(bool shown);
    bool showNewMenu() const { return panels_.showNewMenu; }
    void setShowNewMenu(bool shown);
    bool showSlideshowImport() const { return panels_.showSlideshowImport; }
    void setShowSlideshowImport(bool shown);
    bool showChangeType() const { return panels_.showChangeType; }
    void setShowChangeType(bool shown);
    bool showConnections() const { return panels_.showConnections; }
    void setShowConnections(bool shown);

    // Counts the requests to show the preview window; each one announced.
    int previewRequest() const { return previewRequest_; }
    void requestPreview();
    // How many files are being imported now.
    int importing() const { return importing_; }
    void setImporting(int count);
    // The pictures the New Slideshow sheet offers.
    const std::vector<std::filesystem::path>& pendingSlides() const { return pendingSlides_; }
    void setPendingSlides(std::vector<std::filesystem::path> pictures);
    // The share of a duplicate's Assets copied so far, 0 … 1; none while no copy runs.
    const std::optional<double>& duplicating() const { return duplicating_; }
    void setDuplicating(std::optional<double> share);

signals:
    void startupLastChanged();
    void launchCountdownChanged();
    void infoAreaChanged();
    void previewRequestChanged();
    void importingChanged();
    void showBuildChanged();
    void showNewMenuChanged();
    void showSlideshowImportChanged();
    void showChangeTypeChanged();
    void showConnectionsChanged();
    void pendingSlidesChanged();
    void duplicatingChanged();

private:
    std::optional<std::filesystem::path> startupLast_;
    bool launchCountdown_ = true;
    Panels panels_;
    int previewRequest_ = 0;
    int importing_ = 0;
    std::vector<std::filesystem::path> pendingSlides_;
    std::optional<double> duplicating_;
};

} // namespace tamber
