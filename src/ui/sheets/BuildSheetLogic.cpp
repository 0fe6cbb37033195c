/*
 * Works out what the build sheet and its burner picker show, from arguments alone: nothing here
 * keeps state or touches a widget. The stored output text becomes a choice, drives are matched
 * with the disc kind, and sizes, checks and build state become symbols, tones and flags. Callers
 * turn a tone into a colour with color(), and pass the results of hasError() and estimateLook() on
 * to buildEnabled().
 */
#include "ui/sheets/BuildSheetLogic.h"

#include "ui/theme/Colors.h"

#include <algorithm>
#include <cmath>

namespace tamber::ui::BuildSheetLogic {

std::optional<OutputChoice> markedOutput(const std::string& stored) { return OutputChoice::fromRawValue(stored); }

OutputChoice output(const std::string& stored) { return markedOutput(stored).value_or(OutputChoice::image); }

std::string kindWord(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd: return "CD";
    case DiscFormat::dvd:
    case DiscFormat::hdDVD: return "DVD";
    case DiscFormat::bluray:
    case DiscFormat::uhdBluray: return "Blu-ray";
    }
    // Reached only by a value outside the kinds above. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return "DVD";
}

bool canWrite(const Burner& drive, DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd: return drive.cd;
    case DiscFormat::dvd:
    case DiscFormat::hdDVD: return drive.dvd;
    case DiscFormat::bluray:
    case DiscFormat::uhdBluray: return drive.bd;
    }
    return false;
}

// A stored drive wins even when it cannot write the kind, and burnerMessage() then says so. With a
// CD-only drive first, a DVD writer second and neither stored, a DVD project gets index 1.
std::optional<size_t> shownDrive(const std::vector<Burner>& drives, const std::string& stored, DiscFormat format) {
    for (size_t i = 0; i < drives.size(); ++i)
        if (drives[i].id == stored) return i;
    for (size_t i = 0; i < drives.size(); ++i)
        if (canWrite(drives[i], format)) return i;
    return std::nullopt;
}

std::string driveRow(const Burner& drive, DiscFormat format) {
    if (canWrite(drive, format)) return drive.name + " · " + drive.media;
    return drive.name + " · cannot burn " + kindWord(format);
}

QColor color(Tone tone) {
    switch (tone) {
    case Tone::none:
    case Tone::secondary: return secondaryText;
    case Tone::green: return systemGreen;
    case Tone::orange: return systemOrange;
    case Tone::red: return tamberRed;
    }
    return secondaryText;
}

Message burnerMessage(const Burner& shown, DiscFormat format) {
    if (!canWrite(shown, format))
        return {shown.name + " cannot burn " + kindWord(format) + " discs: choose another burner.", Tone::red};
    // Goes by how the media text begins, capital letter included: "Blank DVD+R" needs no message.
    if (shown.media.starts_with("Blank")) return {};
    return {"Put a blank disc in " + shown.name + " (it shows: " + shown.media + ").", Tone::orange};
}

QString percent(double fraction) {
    const double scaled = fraction * 100;
    // A fraction outside 0 … 1 or not a number still reads as a figure the bar can show.
    const long long n = std::isfinite(scaled) ? (long long)std::trunc(std::clamp(scaled, 0.0, 100.0)) : 0;
    // Cut and not rounded, so 0.999 reads 99 and 100 waits for the full fraction.
    return QString::number(n) + QStringLiteral(" %");
}

EstimateLook estimateLook(std::int64_t needBytes, std::optional<std::int64_t> freeBytes) {
    // Unknown free space counts as enough.
    if (freeBytes && *freeBytes < needBytes)
        return {QStringLiteral("externaldrive.badge.exclamationmark"), Tone::red, true};
    return {QStringLiteral("clock"), Tone::secondary, false};
}

ProblemLook problemLook(const CheckItem& item) {
    if (item.error) return {QStringLiteral("xmark.octagon.fill"), Tone::red};
    // Matched by its exact text: any other wording without an error gets the orange triangle.
    if (item.text == "No problems found.") return {QStringLiteral("checkmark.circle.fill"), Tone::green};
    return {QStringLiteral("exclamationmark.triangle.fill"), Tone::orange};
}

bool hasError(const std::vector<CheckItem>& checks) {
    return std::any_of(checks.begin(), checks.end(), [](const CheckItem& item) { return item.error; });
}

// Compared before subtracting, since size_t cannot go below zero: 200 lines give 0, 1000 give 700.
size_t firstShownLine(size_t lines) { return lines > logLines ? lines - logLines : 0; }

bool buildEnabled(bool running, bool hasError, bool spaceShort) { return !running && !hasError && !spaceShort; }

ResultButtons resultButtons(const ResultState& s) {
    ResultButtons shown;
    shown.burnLog = s.hasBuildFolder && !s.running && s.burnLogExists && s.burning;
    shown.report = s.hasReport && !s.running;
    shown.reveal = s.hasResult;
    return shown;
}

} // namespace tamber::ui::BuildSheetLogic
