#pragma once
// How much text one menu text, caption or subtitle line may hold. More than a screen can show is
// refused before the build draws anything, and drawing stops at the same length, so a text
// pasted by mistake (a whole file, megabytes) costs neither minutes nor gigabytes.
//
// 4,000 characters: a subtitle at its smallest size (0.6) fills a whole Full HD frame with about
// 3,000 (some 115 a line, 27 lines), and menu text at the default size (28) fills a Full HD
// menu with about 4,300; a standard-definition disc shows less.
#include <cstddef>
#include <string_view>

namespace tamber {

constexpr std::size_t longestShownText = 4000;

// The characters of UTF-8 text: the bytes that start one (a stray continuation byte counts with the
// character before it).
std::size_t characterCount(std::string_view utf8);

// The text's first `most` characters, whole ones; all of it when it is no longer.
std::string_view firstCharacters(std::string_view utf8, std::size_t most);

} // namespace tamber
