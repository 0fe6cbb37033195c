/*
 * Passes on a repeating one-second timer's timeouts as ticks.
 */
#include "ui/shell/Ticker.h"

namespace tamber::ui {

SecondTicker::SecondTicker(QObject* parent) : Ticker(parent) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &Ticker::ticked);
}

void SecondTicker::start() {
    // Starting an active QTimer again would push back the tick under way.
    if (!timer_.isActive()) timer_.start();
}

void SecondTicker::stop() { timer_.stop(); }

} // namespace tamber::ui
