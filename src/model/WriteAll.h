#pragma once
// Writing a whole buffer to a file or pipe, shared by the file writers and the process runners.
#include <string_view>

namespace tamber {

// Writes every byte, retrying short and interrupted writes; false when the file or pipe fails,
// with errno saying why (EIO when the system took nothing and named no reason).
bool writeAll(int fd, std::string_view bytes);

} // namespace tamber
