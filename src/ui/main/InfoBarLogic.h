#pragma once
// The info bar's texts, without a widget: the summary of what is selected, the tip for the part
// of the window under the pointer, whether a status sentence is still showing, the importing
// note and the project folder. Numbers from the project file go through the checked
// conversions, so a "nan" or "inf" there reads as a number, never as undefined behaviour.
#include "editor/InfoArea.h"
#include "model/Project.h"
#include "model/Selection.h"

#include <QString>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tamber::ui::InfoBarLogic {

using TimePoint = std::chrono::system_clock::time_point;

// A status sentence shows for this long after it was set.
inline constexpr std::chrono::seconds statusShown{8};

// Whether the status sentence set at `setAt` is still showing at `now` (an empty one never is).
bool statusShowing(const std::string& status, TimePoint setAt, TimePoint now);

// "Importing 3…"; empty at 0.
QString importing(int count);

// The folder that holds the project file; empty for a project without a file.
QString folder(const std::optional<std::filesystem::path>& projectFile);

// The summary of the selection; the project's own when the selected object is gone; empty
// without a project.
QString info(const std::optional<Project>& project, const Selection& selection);

// The tip for the region under the pointer.
QString tip(InfoArea area, const std::optional<Project>& project, const Selection& selection);

// Pieces of the summary, exposed for their tables.
// A motion menu's loop in whole seconds, at most 30 (not a number: 30).
long long loopSeconds(double loopLength);
// A length or position in whole units, cut towards zero; a non-finite or huge one reads 0.
long long whole(double value);

} // namespace tamber::ui::InfoBarLogic
