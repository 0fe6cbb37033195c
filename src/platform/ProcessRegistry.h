#pragma once
// Where a running child is registered so that stopping a build can end it. A build's context
// is one; process runners take it without knowing about builds.
#include <memory>

namespace tamber {

class ChildProcess;

class ProcessRegistry {
public:
    // A child that has just been launched; ended at once when the work was already stopped.
    virtual void started(std::shared_ptr<ChildProcess> child) = 0;
    // The child has exited and its output has been read.
    virtual void finished(const ChildProcess& child) = 0;

protected:
    ~ProcessRegistry() = default;
};

} // namespace tamber
