#pragma once
// Whether the fonts a Photoshop document names are on this computer, and a readable family name
// for a PostScript name in messages and web searches. Plain functions of their arguments and the
// installed fonts; safe from any thread.
#include <string>
#include <vector>

namespace tamber::FontCheck {

// A face of that PostScript name, full name or family (case ignored), or a metric-compatible
// stand-in for it, is installed.
bool isInstalled(const std::string& name);

// The names that are not installed, each once, in first-seen order.
std::vector<std::string> missing(const std::vector<std::string>& names);

// The names missing now that a download installed. Linux has no downloadable system fonts, so
// nothing is ever installed here: the empty list, at once.
std::vector<std::string> download(const std::vector<std::string>& names);

// A family name to show for a PostScript name: the part before the first "-", without a
// "PSMT", "MT" or "PS" ending, with a space between a lower-case and an upper-case letter
// ("TimesNewRomanPSMT" → "Times New Roman").
std::string familyGuess(const std::string& name);

} // namespace tamber::FontCheck
