#include "burn/BurnTool.h"

#include "encode/BuildContext.h"
#include "encode/BuildError.h"
#include "model/Utf8.h"
#include "platform/ChildProcess.h"
#include "platform/PipeIO.h"

#include <cdio/cdio.h>

#include <memory>
#include <mutex>
#include <system_error>

namespace tamber {

namespace {

// Progress lines of cdrdao end in a carriage return alone, each overwriting the last on a
// terminal: a line ends at either byte. Bytes are split before they are decoded, so a character
// cut in two by a chunk boundary arrives whole.
void readLinesOrReturns(int fd, WaitGroup& group, std::function<void(std::string_view)> line) {
    auto pending = std::make_shared<std::string>();
    readAll(fd, group, [pending, line = std::move(line)](std::string_view chunk) {
        if (chunk.empty()) {
            if (!pending->empty()) line(repairUtf8(*pending));
            pending->clear();
            return;
        }
        pending->append(chunk);
        size_t start = 0;
        for (size_t end; (end = pending->find_first_of("\r\n", start)) != std::string::npos; start = end + 1)
            line(repairUtf8(std::string_view(*pending).substr(start, end - start)));
        pending->erase(0, start);
    });
}

} // namespace

int runBurnTool(BuildContext& ctx, const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& line, const std::filesystem::path& folder) {
    auto child = std::make_shared<ChildProcess>(executable, arguments);
    if (!folder.empty()) child->runIn(folder);
    if (std::error_code failure = child->launch())
        throw std::system_error(failure, "Could not start " + executable.string());
    ctx.started(child);

    // Both streams end up in one handler, one line at a time.
    std::mutex handling;
    auto handle = [&](std::string_view text) {
        std::lock_guard guard(handling);
        line(text);
    };
    WaitGroup readers;
    readLinesOrReturns(child->outputFd(), readers, handle);
    readLinesOrReturns(child->errorFd(), readers, handle);
    const int status = child->waitForExit();
    readers.wait();
    ctx.finished(*child);
    if (ctx.cancelled()) throw BuildError::cancelled();
    return status;
}

void ejectDisc(const std::string& driveId) {
    if (driveId.starts_with("stdio:")) return;
    cdio_eject_media_drive(devicePath(driveId).c_str());
}

std::string devicePath(const std::string& id) { return id.starts_with("stdio:") ? id.substr(6) : id; }

} // namespace tamber
