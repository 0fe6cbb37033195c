#pragma once
// The "Preview Disc" window: at most one, opened from the Disc menu and the toolbar and shown
// again on every later request. It plays a copy of the open project as a disc player would, made
// afresh each time it comes on screen, on each preview request and when the project's location
// changes, and stops it when it goes away. Its picture keeps the design's shape beside the remote,
// the window sized to the screen; keys and the mouse drive the player as a remote would. Each
// time it comes on screen it pauses the editor's viewer; without a project it closes again.
#ifndef Q_MOC_RUN
#include "preview/DiscSimulator.h"
#include "preview/QtSimulatorTime.h"
#endif

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class DiscScreen;
class PreviewCommands;
class RemoteControl;
class WithMeters;

class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 1100, defaultHeight = 760;
    // The players a new disc plays with; by default the real ones on libmpv.
    using Players = std::function<DiscSimulator::Players()>;

    explicit PreviewWindow(AppModel& model, QWidget* parent = nullptr, Players players = {});
    ~PreviewWindow() override;

    // How many times a disc was inserted afresh.
    int restarts() const { return restarts_; }
    DiscSimulator* simulator() const { return sim_.get(); }
    DiscScreen* discScreen() const { return screen_; }
    RemoteControl* remote() const { return remote_; }
    // The status row's texts: the message, the time, "PLAY ALL" (empty when not shown).
    QString statusMessage() const;
    QString statusTime() const;
    QString statusPlayAll() const;
    // Tests stand a stand-in where the simulator's commands go.
    void setCommands(std::unique_ptr<PreviewCommands> commands);
    // Throws the disc away and inserts a new one made from the project as it is now.
    void restart();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fit();
    void follow();
    void projectMoved();
    PreviewCommands* commands() const;

    AppModel& model_;
    Players players_;
    QtSimulatorTime time_;
    std::unique_ptr<DiscSimulator> sim_;
    std::unique_ptr<PreviewCommands> commands_;
    bool standIn_ = false;
    DiscScreen* screen_;
    WithMeters* picture_;
    RemoteControl* remote_;
    QLabel* empty_;
    QLabel* message_;
    QLabel* time_label_;
    QLabel* playAll_;
    std::optional<std::filesystem::path> location_;
    int restarts_ = 0;
};

} // namespace tamber::ui
