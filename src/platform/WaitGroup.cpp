/*
 * Threads are taken under the lock but joined outside it, so running work can still call go() and
 * the next round collects it.
 */
#include "platform/WaitGroup.h"

namespace tamber {

void WaitGroup::go(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back(std::move(work));
}

void WaitGroup::wait() {
    for (;;) {
        std::vector<std::thread> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(threads_);
        }
        if (batch.empty()) return;
        for (auto& thread : batch) thread.join();
    }
}

} // namespace tamber
