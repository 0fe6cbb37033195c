#pragma once
// Keeps the machine from sleeping when idle while a build or burn runs: a logind "idle"
// inhibitor lock over the system bus, held as long as the object lives. Without a system bus
// (or logind) it does nothing.
#include <string>

namespace tamber {

class SleepInhibitor {
public:
    explicit SleepInhibitor(const std::string& why);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    bool holding() const { return fd_ >= 0; }

private:
    int fd_ = -1; // the lock: closing it releases the inhibitor
};

} // namespace tamber
