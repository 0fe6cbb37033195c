#pragma once
// What a long step needs of the build that runs it, and nothing more: where it reports, whether
// it should stop, and where its child processes are registered so that cancelling ends them. The
// burners and the Video CD's bin writer take this; the build's context is one.
#include "platform/ProcessRegistry.h"

#include <functional>
#include <string>

namespace tamber {

class JobContext : public ProcessRegistry {
public:
    using Log = std::function<void(const std::string&)>;
    // The stage title and its fraction (0 to 1).
    using Progress = std::function<void(const std::string&, double)>;

    JobContext(Log log, Progress progress) : log(std::move(log)), progress(std::move(progress)) {}

    const Log log;
    const Progress progress;

    virtual bool cancelled() const = 0;
};

} // namespace tamber
