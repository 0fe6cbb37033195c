/*
 * Runs a burning program as a child process, feeds its two output streams to one callback and
 * hands the exit status to the caller to judge. It also maps drive ids to device paths and opens
 * the tray through libcdio.
 */
#include "burn/BurnTool.h"

#include "encode/JobContext.h"
#include "outcome/BuildError.h"
#include "platform/ChildProcess.h"
#include "platform/PipeIO.h"

#include <cdio/cdio.h>

#include <memory>
#include <mutex>
#include <system_error>

namespace tamber {

int runBurnTool(JobContext& ctx, const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& line, const std::filesystem::path& folder) {
    auto child = std::make_shared<ChildProcess>(executable, arguments);
    if (!folder.empty()) child->runIn(folder);
    if (std::error_code failure = child->launch())
        throw std::system_error(failure, "Could not start " + executable.string());
    ctx.started(child);

    // Both streams end up in one handler, one line at a time.
    std::mutex handling;
    auto handle = [&](std::string_view text) {
        // The two streams have a reader each; the lock lets callbacks keep plain variables, such
        // as the last error seen, without locking of their own.
        std::lock_guard guard(handling);
        line(text);
    };
    WaitGroup readers;
    // cdrdao's progress lines end in a carriage return alone, each overwriting the last.
    readLines(child->outputFd(), readers, handle, "\r\n");
    readLines(child->errorFd(), readers, handle, "\r\n");
    const int status = child->waitForExit();
    // Output can still sit in the pipes after the child has exited, and handle refers to locals of
    // this function, so the readers must end first.
    readers.wait();
    ctx.finished(*child);
    // Tested before the status is returned, so a tool ended by a cancel is not reported as a
    // failed burn.
    if (ctx.cancelled()) throw BuildError::cancelled();
    return status;
}

void ejectDisc(const std::string& driveId) {
    if (driveId.starts_with("stdio:")) return;
    cdio_eject_media_drive(devicePath(driveId).c_str());
}

std::string devicePath(const std::string& id) { return id.starts_with("stdio:") ? id.substr(6) : id; }

} // namespace tamber
