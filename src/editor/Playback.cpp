/*
 * Stores the playhead's time and announces it when it differs.
 */
#include "editor/Playback.h"

namespace tamber {

void Playback::setTime(double time) {
    if (time == time_) return;
    time_ = time;
    emit timeChanged();
}

} // namespace tamber
