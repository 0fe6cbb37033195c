#pragma once
// Work running on threads of its own that one caller waits for as a whole.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tamber {

class WaitGroup {
public:
    WaitGroup() = default;
    ~WaitGroup() { wait(); }
    WaitGroup(const WaitGroup&) = delete;
    WaitGroup& operator=(const WaitGroup&) = delete;

    // Runs the work on a new thread that belongs to the group. Work in the group may add more.
    void go(std::function<void()> work);

    // Returns when every piece of work in the group, including work added meanwhile, has ended.
    void wait();

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

} // namespace tamber
