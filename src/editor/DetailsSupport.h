#pragma once
// What the inspector views ask of the layers below the editor, which windows do not reach
// themselves: the videos that may have chapter menus, re-laying a menu's navigation row, and
// whether a font family counts as present on this machine.
#include "model/Project.h"

#include <string>
#include <vector>

namespace tamber::DetailsSupport {

// Videos of at least five minutes after trimming with chapters, in media order.
std::vector<MediaItem> chapterMenuCandidates(const Project& project);
// Videos of at least five minutes after trimming without chapters, in media order.
std::vector<MediaItem> longVideosWithoutChapters(const Project& project);
// Lays the menu's navigation row out again for the design size.
void layoutNavRow(DiscMenu& menu, Size design);
// A family that is installed, or that the font resolver maps to an installed stand-in.
bool fontPresent(const std::string& family);

} // namespace tamber::DetailsSupport
