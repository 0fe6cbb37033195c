#pragma once
// Work items run one at a time, in the order they were queued, on one thread of their own.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tamber {

class SerialQueue {
public:
    SerialQueue() = default;
    ~SerialQueue() { wait(); }
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> work);

    // Returns when every queued item has run. Items may be queued again afterwards.
    void wait();

private:
    void drain();

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool running_ = false;
    std::thread thread_;
};

} // namespace tamber
