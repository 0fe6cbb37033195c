#pragma once
// Running one burning program as a child of the build: registered with the context (so a cancel
// ends it), its output read line by line, both streams together.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

class JobContext;

// Runs the program to its end, handing each line of its output and error streams to `line` (a
// line ends at a line feed or a carriage return; the empty line between CR and LF is passed too).
// Returns its exit status; throws BuildError::cancelled when the build was cancelled meanwhile,
// whatever the status, and a system error when it cannot be started. With a `folder` the program
// runs there.
int runBurnTool(JobContext& ctx, const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& line, const std::filesystem::path& folder = {});

// Opens the drive's tray once a burn and its read-back are done; a `stdio:` drive has none.
// Failures are of no interest: the disc is written either way.
void ejectDisc(const std::string& driveId);

// The path a drive id names for programs that take a device: "stdio:PATH" is PATH.
std::string devicePath(const std::string& id);

} // namespace tamber
