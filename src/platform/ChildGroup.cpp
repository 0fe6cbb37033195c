/*
 * Registers running children under the same lock as the stop flag, so a child racing with stop()
 * is either in the list it copies or sees the flag set.
 */
#include "platform/ChildGroup.h"

#include "platform/ChildProcess.h"

#include <vector>

namespace tamber {

void ChildGroup::started(std::shared_ptr<ChildProcess> child) {
    bool stop = false;
    {
        std::lock_guard guard(lock_);
        running_[child.get()] = child;
        stop = stopped_;
    }
    // Called after lock_ is released, because terminate() takes the child's own mutex.
    if (stop) child->terminate();
}

void ChildGroup::finished(const ChildProcess& child) {
    std::lock_guard guard(lock_);
    running_.erase(&child);
}

void ChildGroup::stop() {
    // These shared pointers keep each child alive through terminate(), even if finished() erases
    // its entry meanwhile.
    std::vector<std::shared_ptr<ChildProcess>> children;
    {
        std::lock_guard guard(lock_);
        stopped_ = true;
        for (const auto& [key, child] : running_) children.push_back(child);
    }
    for (const auto& child : children) child->terminate();
}

bool ChildGroup::stopped() const {
    std::lock_guard guard(lock_);
    return stopped_;
}

} // namespace tamber
