#pragma once
// The preview's commands as its disc simulator carries them out.
#include "ui/preview/PreviewCommands.h"

#include <QPointer>

namespace tamber {
class DiscSimulator;
}

namespace tamber::ui {

// The commands of a simulator, which may be gone (a restart replaced it): then nothing happens.
class SimulatorCommands final : public PreviewCommands {
public:
    explicit SimulatorCommands(DiscSimulator* simulator) : sim_(simulator) {}
    void press(Direction direction) override;
    void enter() override;
    void saveResume() override;
    void perform(const PlayTarget& target) override;
    void togglePause() override;
    void audioKey() override;
    void subtitleKey() override;
    void popUpKey() override;
    void popUpEnter() override;
    void skip(bool forward) override;
    void number(int n) override;
    void stop() override;

private:
    QPointer<DiscSimulator> sim_;
};

} // namespace tamber::ui
