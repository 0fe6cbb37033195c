/*
 * Works out the start screen's texts, picture choices and paths in free functions that keep no
 * state beyond one constant table of cards. storedFormat and storedStandard turn raw settings text
 * into the values the other functions take; pictureOptions builds the choices and isSelected tells
 * which one matches the stored setting. Only details reads a file: it loads the bytes, parses them
 * and hands the project to summary.
 */
#include "ui/shell/StartScreenLogic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace tamber::StartScreenLogic {

// card() uses the format's value as an index, so the entries must stay in the order of
// DiscFormat's values, one for each. The table is built on the first call and lives until the
// program ends, so references into it stay valid.
const std::vector<Card>& cards() {
    static const std::vector<Card> all = {
        {DiscFormat::vcd, "Video CD", "opticaldisc", "MPEG-1 on a CD. Plays in almost every DVD player. About 74 minutes."},
        {DiscFormat::dvd, "SD DVD", "opticaldisc.fill", "Standard definition MPEG-2 DVD-Video with menus. Plays everywhere."},
        {DiscFormat::hdDVD, "HD DVD", "sparkles.tv", "1080 HD Blu-ray Video written to a DVD ±R. Plays in Blu-ray players."},
        {DiscFormat::bluray, "HD Blu-ray", "play.tv", "1080 HD Blu-ray with menus on BD-R 25 or 50 GB."},
        {DiscFormat::uhdBluray, "4K Blu-ray", "4k.tv", "3840 × 2160 HEVC Ultra HD Blu-ray on BD-R 50, 66 or 100 GB."},
    };
    return all;
}

const Card& card(DiscFormat format) { return cards()[format.value]; }

DiscFormat storedFormat(std::string_view raw) { return DiscFormat::fromRawValue(raw).value_or(DiscFormat::dvd); }

// Anything but the exact words "ntsc" and "film", an empty string included, gives PAL.
TVStandard storedStandard(std::string_view raw) {
    if (raw == "ntsc") return TVStandard::ntsc;
    if (raw == "film") return TVStandard::film;
    return TVStandard::pal;
}

namespace {

std::string_view standardName(TVStandard standard) {
    switch (standard.value) {
    case TVStandard::pal: return "PAL";
    case TVStandard::ntsc: return "NTSC";
    case TVStandard::film: return "Film";
    }
    return "PAL";
}

std::string tooltip(const PictureChoice& choice, DiscFormat format) {
    const std::string rate = choice.standard == TVStandard::pal ? "25" : "29.97";
    const std::string text = choice.standard.picture(format, choice.progressive);
    if (choice.progressive)
        return text + ": outside the Blu-ray standard, but nearly every player plays it; " + rate +
               "p videos can be copied without re-encoding";
    if (choice.standard.hasProgressiveChoice(format))
        return text + ": in the Blu-ray standard; " + rate + "p videos go on as whole frames sent as two fields (PsF)";
    return text;
}

} // namespace

std::string sizeLine(DiscFormat format, TVStandard standard) {
    const FrameSize frame = format.frameSize(standard);
    std::string line = std::to_string(frame.w) + " × " + std::to_string(frame.h);
    if (format == DiscFormat::vcd || format == DiscFormat::dvd) line += " " + std::string(standardName(standard));
    return line;
}

std::vector<PictureOption> pictureOptions(DiscFormat format) {
    std::vector<PictureChoice> choices = PictureChoice::choices(format);
    // Only the two HD formats keep the list from PictureChoice; the others offer the three
    // standards, none progressive.
    if (format != DiscFormat::hdDVD && format != DiscFormat::bluray)
        choices = {{TVStandard::pal, false}, {TVStandard::ntsc, false}, {TVStandard::film, false}};
    std::vector<PictureOption> options;
    for (const PictureChoice& choice : choices) {
        std::string label;
        // ChoiceButton::lines breaks labels at " (" and " · ", so these separators must match
        // there. Lists of up to three choices use the full picture name, longer ones the short
        // form followed by the standard.
        if (choice.standard == TVStandard::film && !format.isBluray()) label = "Film 23.976 (Blu-ray)";
        else if (choices.size() < 4) label = choice.standard.picture(format);
        else label = choice.standard.pictureShort(format, choice.progressive) + " · " + std::string(standardName(choice.standard));
        options.push_back({choice, label, tooltip(choice, format)});
    }
    return options;
}

bool isSelected(const PictureChoice& choice, DiscFormat format, std::string_view standardRaw, bool lastProgressive) {
    if (standardRaw != choice.standard.rawValue()) return false;
    // Without a progressive choice the stored flag is ignored; otherwise a true kept from another
    // format would leave no picture selected.
    return choice.progressive == lastProgressive || !choice.standard.hasProgressiveChoice(format);
}

std::string createTitle(DiscFormat format) { return "Create " + std::string(card(format).title) + " Project"; }

std::string lastButtonText(bool counting, int left) {
    std::string text = "Load Last Project";
    if (counting) text += "  (" + std::to_string(left) + " s)";
    return text;
}

std::string countdownLine(const std::filesystem::path& projectFile, int left) {
    return "\"" + projectFile.stem().string() + "\" loads by itself in " + std::to_string(left) + " s";
}

// Even seconds give 1.0 and odd ones 0.75, so the button pulses as left goes 10, 9, 8. When not
// counting it stays at 0.75.
double lastButtonOpacity(bool counting, int left) { return counting && left % 2 == 0 ? 1.0 : 0.75; }

std::optional<std::string> trimmedName(std::string_view typed) {
    // std::isspace is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
    if (typed.empty()) return std::nullopt;
    return std::string(typed);
}

std::string nameClashMessage(std::string_view name) {
    return "A Project called \"" + std::string(name) + "\" is already in this folder.";
}

std::filesystem::path projectFileFor(const std::filesystem::path& folder, const std::string& name) {
    // The suffix is added to the text, so dots in a name survive: "Trip 1.5" gives "Trip 1.5/Trip
    // 1.5.tamber", and stem() in countdownLine gets the name back.
    return folder / name / (name + ".tamber");
}

std::string withTilde(const std::string& path, const std::string& home) {
    // An empty home would match at every position and advance by nothing, so the loop would not
    // end.
    if (home.empty()) return path;
    std::string shown;
    for (size_t at = 0; at < path.size();) {
        if (path.compare(at, home.size(), home) == 0) {
            shown += "~";
            at += home.size();
            continue;
        }
        shown += path[at++];
    }
    return shown;
}

std::filesystem::path defaultFolder(const std::filesystem::path& videos) { return videos / "Tamber"; }

std::string summary(const Project& project) {
    const DiscFormat format = project.format;
    TVStandard standard = project.standard;
    // Has to come before the next two steps, which both use the adjusted standard.
    if (standard == TVStandard::film && !format.isBluray()) standard = TVStandard::ntsc;
    const bool progressive = standard.hasProgressiveChoice(format) && project.hdProgressive;
    return std::string(card(format).title) + " · " + standard.picture(format, progressive) + " · " +
           std::string(project.discSize.label());
}

namespace {

// The bytes of a regular file; a pipe or device is never opened for reading, so it cannot block.
std::optional<std::string> regularFileBytes(const std::filesystem::path& file) {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before its type can
    // be checked.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    // Checks the open descriptor, not the path, so the file tested is the file read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::string read;
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) read.append(buffer, size_t(n));
        // read returns 0 at the end and -1 on failure, so a partly read file gives nullopt, while
        // an empty file gives an empty string.
        if (n == 0) bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::optional<std::string> details(const std::filesystem::path& projectFile) {
    const auto bytes = regularFileBytes(projectFile);
    if (!bytes) return std::nullopt;
    try {
        return summary(Project::load(*bytes));
    } catch (const std::exception&) {
        // A project that cannot be parsed ends like a file that cannot be read; the caller sees
        // nullopt for both.
        return std::nullopt;
    }
}

} // namespace tamber::StartScreenLogic
