#pragma once
// Simulator time on Qt's event loop of the calling thread: single-shot and repeating QTimers
// against the monotonic clock.
#include "preview/SimulatorTime.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>

namespace tamber {

class QtSimulatorTime final : public SimulatorTime {
public:
    double now() const override;
    int after(double seconds, std::function<void()> work) override;
    int every(double seconds, std::function<void()> work) override;
    void cancel(int timer) override;

private:
    int start(double seconds, bool repeat, std::function<void()> work);
    std::map<int, std::unique_ptr<QTimer>> timers_;
    int next_ = 1;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

} // namespace tamber
