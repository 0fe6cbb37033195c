#pragma once
// What the file panels accept and what they hand on, without a panel: the name filters of each
// kind of file, the slideshow's picture order and the Save As rules.
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace tamber::ImportPanelsLogic {

enum class Kind { picture, video, audio, media, project };

// The panel's name filters, the kind's own first and "All Files (*)" last.
QStringList nameFilters(Kind kind);

// Pictures in the order a file manager lists their names; equal names keep the panel's order.
std::vector<std::filesystem::path> slideOrder(std::vector<std::filesystem::path> pictures);

// Save As: the name proposed, the folder the panel opens in (the one holding the project's
// folder), and the new project folder made of the chosen path, which loses a typed ".tamber" and
// nothing else ("Trip v1.5" stays "Trip v1.5").
std::string proposedName(const std::string& projectName);
std::filesystem::path startFolder(const std::filesystem::path& projectFile);
std::filesystem::path newProjectFolder(const std::filesystem::path& chosen);

} // namespace tamber::ImportPanelsLogic
