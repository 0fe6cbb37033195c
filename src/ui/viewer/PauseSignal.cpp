/*
 * Creates the one signal object when shared() is first called.
 */
#include "ui/viewer/PauseSignal.h"

namespace tamber::ui {

PauseSignal& PauseSignal::shared() {
    static PauseSignal signal;
    return signal;
}

} // namespace tamber::ui
