#pragma once
// What the burning library does not report: whether a drive writes Blu-ray discs.
#include <string>

namespace tamber {

// True when the drive at the device path announces the MMC feature "BD Write" (0x0041). False
// for anything that cannot be asked (no such device, a file, no permission).
bool writesBluray(const std::string& devicePath);

} // namespace tamber
