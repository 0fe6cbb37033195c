#pragma once
// A safe file or folder name made from text the user typed (a project's name): one line, no "/"
// or ":", no control characters, no leading dots (so never "." or ".." or a hidden file), at most
// 200 UTF-8 bytes; empty text gives the fallback. Disc folders, images and reports are named
// with it, so no project name can point a build at a folder it does not own.
#include <string>
#include <string_view>

namespace tamber {

std::string fileName(std::string_view text, std::string_view fallback);

} // namespace tamber
