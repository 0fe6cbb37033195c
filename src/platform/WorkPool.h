#pragma once
// Work items run side by side, but never more at once than the pool's width; the rest wait in
// the order they came. Threads are made only while there is work for them. A pool of width one
// is a serial queue: its items run one at a time, in order. Its workers run at the pool's
// priority, and so do the children they start.
#include "platform/Priority.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tamber {

class WorkPool {
public:
    // A width of 0 takes the number of processor cores. A pool at the Caller priority runs at
    // that of the thread that hands it the work which starts a worker.
    explicit WorkPool(std::size_t width = 0, Priority priority = Priority::Caller);
    ~WorkPool() { wait(); }
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    void async(std::function<void()> work);
    // Returns when every queued item has run.
    void wait();
    // Drops the items not yet started; those running go on (their owner stops them its own way).
    void cancel();
    std::size_t width() const { return width_; }

private:
    void drain();

    std::size_t width_;
    Priority priority_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> ended_; // workers past their last item, to be joined
};

} // namespace tamber
