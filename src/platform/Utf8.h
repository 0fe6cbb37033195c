#pragma once
// Text that children write is not always valid UTF-8 (file names in another encoding, cut-off
// multibyte characters); everything we show or log must be.
#include <string>
#include <string_view>

namespace tamber {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string repairUtf8(std::string_view bytes);

} // namespace tamber
