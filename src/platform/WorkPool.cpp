// A handful of worker threads over one queue: each worker takes items until the queue is empty
// and then ends; a new item starts a worker only while fewer than the width run.
#include "platform/WorkPool.h"

#include <algorithm>

#include <sched.h>

namespace tamber {

namespace {

// The cores this process may run on, as nproc counts them.
std::size_t cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

} // namespace

WorkPool::WorkPool(std::size_t width, Priority priority)
    : width_(width > 0 ? width : cores()), priority_(priority) {}

void WorkPool::async(std::function<void()> work) {
    std::lock_guard hold(mutex_);
    queue_.push_back(std::move(work));
    if (running_ >= width_) return;
    ++running_;
    // Ended workers are joined here so their threads do not pile up over a long session; they
    // need the lock no more, so joining under it cannot wait for long.
    for (const auto& id : ended_) {
        auto found = threads_.find(id);
        if (found == threads_.end()) continue;
        found->second.join();
        threads_.erase(found);
    }
    ended_.clear();
    std::thread worker([this] {
        lowerThisThread(priority_);
        drain();
    });
    const auto id = worker.get_id();
    threads_.emplace(id, std::move(worker));
}

void WorkPool::drain() {
    std::unique_lock hold(mutex_);
    while (!queue_.empty()) {
        auto work = std::move(queue_.front());
        queue_.pop_front();
        hold.unlock();
        work();
        hold.lock();
    }
    --running_;
    ended_.push_back(std::this_thread::get_id());
    idle_.notify_all();
}

void WorkPool::cancel() {
    std::lock_guard hold(mutex_);
    queue_.clear();
}

void WorkPool::wait() {
    std::map<std::thread::id, std::thread> ending;
    {
        std::unique_lock hold(mutex_);
        idle_.wait(hold, [&] { return running_ == 0 && queue_.empty(); });
        ending.swap(threads_);
        ended_.clear();
    }
    for (auto& [id, t] : ending) t.join();
}

} // namespace tamber
