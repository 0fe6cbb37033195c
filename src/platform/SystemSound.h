#pragma once
// Plays one of the desktop's event sounds by its name in this program ("Glass" when a build is
// done), through the sound theme's player when the desktop has one; silent otherwise.
#include <string>

namespace tamber {

void playSystemSound(const std::string& name);

} // namespace tamber
