/*
 * Passes each command straight on to the simulator as long as it exists. Destroying the simulator
 * clears the QPointer, so this object may safely outlive it, as it does in a hidden preview
 * window. Nothing is returned: a caller cannot tell a dropped command from one carried out.
 */
#include "ui/preview/SimulatorCommands.h"

#include "preview/DiscSimulator.h"

namespace tamber::ui {

void SimulatorCommands::press(Direction direction) {
    if (sim_) sim_->press(direction);
}
void SimulatorCommands::enter() {
    if (sim_) sim_->enter();
}
void SimulatorCommands::saveResume() {
    if (sim_) sim_->saveResume();
}
void SimulatorCommands::perform(const PlayTarget& target) {
    if (sim_) sim_->perform(target);
}
void SimulatorCommands::togglePause() {
    if (sim_) sim_->togglePause();
}
void SimulatorCommands::audioKey() {
    if (sim_) sim_->audioKey();
}
void SimulatorCommands::subtitleKey() {
    if (sim_) sim_->subtitleKey();
}
void SimulatorCommands::popUpKey() {
    if (sim_) sim_->popUpKey();
}
void SimulatorCommands::popUpEnter() {
    if (sim_) sim_->popUpEnter();
}
void SimulatorCommands::skip(bool forward) {
    if (sim_) sim_->skip(forward);
}
void SimulatorCommands::number(int n) {
    if (sim_) sim_->number(n);
}
void SimulatorCommands::stop() {
    if (sim_) sim_->stop();
}

} // namespace tamber::ui
