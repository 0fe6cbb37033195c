/*
 * A drainer thread runs the items and ends once the queue is empty; a later async starts another.
 * running_, guarded by the mutex, tells async whether a drainer will still see its item.
 */
#include "platform/SerialQueue.h"

namespace tamber {

void SerialQueue::async(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    if (running_) return;
    running_ = true;
    if (thread_.joinable()) thread_.join();  // the previous drainer has already finished
    thread_ = std::thread([this] { drain(); });
}

void SerialQueue::wait() {
    std::thread finished;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !running_; });
        // Taken out under the lock, so only one waiter joins it.
        finished.swap(thread_);
    }
    if (finished.joinable()) finished.join();
}

void SerialQueue::drain() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        auto work = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked while the item runs, so async need not wait for it.
        lock.unlock();
        work();
        lock.lock();
    }
    running_ = false;
    idle_.notify_all();
}

} // namespace tamber
