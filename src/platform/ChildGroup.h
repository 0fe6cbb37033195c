#pragma once
// The children started by one owner's background work, which the owner stops as a whole when it
// quits: every child running then is ended, and a child started afterwards is ended at once.
#include "platform/ProcessRegistry.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace tamber {

class ChildGroup : public ProcessRegistry {
public:
    void started(std::shared_ptr<ChildProcess> child) override;
    void finished(const ChildProcess& child) override;

    // Ends every child of the group, now and from now on.
    void stop();
    bool stopped() const;

private:
    mutable std::mutex lock_;
    std::unordered_map<const ChildProcess*, std::shared_ptr<ChildProcess>> running_;
    bool stopped_ = false;
};

} // namespace tamber
