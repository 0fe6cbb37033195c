#pragma once
// The start screen's rules that need no widget: the cards of the disc kinds, the picture choices
// with their labels and tooltips, the texts of the buttons and the countdown, the summary line of
// a recent project and the folder line. Stored settings are strings; an unknown kind counts as
// SD DVD and an unknown standard as PAL wherever they are read.
#include "model/DiscSettings.h"
#include "model/Project.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber::StartScreenLogic {

struct Card {
    DiscFormat format;
    std::string_view title;
    std::string_view symbol;
    std::string_view description;
};

// One card per disc kind, in the order of the kinds.
const std::vector<Card>& cards();
const Card& card(DiscFormat format);

DiscFormat storedFormat(std::string_view raw);
TVStandard storedStandard(std::string_view raw);

// "720 × 576 PAL" on the SD kinds, "1920 × 1080" on the others.
std::string sizeLine(DiscFormat format, TVStandard standard);

struct PictureOption {
    PictureChoice choice;
    std::string label;
    std::string tooltip;
};

// The picture row of a kind: PAL, NTSC and Film, with the progressive twins where the kind has them.
std::vector<PictureOption> pictureOptions(DiscFormat format);
bool isSelected(const PictureChoice& choice, DiscFormat format, std::string_view standardRaw, bool lastProgressive);

// "Create SD DVD Project".
std::string createTitle(DiscFormat format);
// "Load Last Project", and while counting "  (7 s)".
std::string lastButtonText(bool counting, int left);
// "\"Demo\" loads by itself in 7 s".
std::string countdownLine(const std::filesystem::path& projectFile, int left);
// The fill's opacity of the Load Last Project button: it blinks once a second while counting.
double lastButtonOpacity(bool counting, int left);

// The name as it will be used, or none when nothing but blanks was typed.
std::optional<std::string> trimmedName(std::string_view typed);
// "A Project called "X" is already in this folder."
std::string nameClashMessage(std::string_view name);
// The project file create() would make for the trimmed name in the folder.
std::filesystem::path projectFileFor(const std::filesystem::path& folder, const std::string& name);

// The path with the home folder written as "~".
std::string withTilde(const std::string& path, const std::string& home);
// The folder new projects go in by default: "Tamber" in the videos folder.
std::filesystem::path defaultFolder(const std::filesystem::path& videos);

// "SD DVD · 576i · PAL (25 fps) · DVD-5 (4.7 GB)".
std::string summary(const Project& project);
// The summary of a project file; none for anything but a readable regular file that decodes.
std::optional<std::string> details(const std::filesystem::path& projectFile);

} // namespace tamber::StartScreenLogic
