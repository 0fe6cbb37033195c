/*
 * Names a file for the tools, keeping the given path when making it absolute fails.
 */
#include "media/ToolInput.h"

namespace tamber {

std::string toolInput(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return "file:" + (ec ? path : absolute).string();
}

} // namespace tamber
