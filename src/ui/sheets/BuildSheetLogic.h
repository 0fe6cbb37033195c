#pragma once
// The build sheet's rules that need no widget: which output is chosen, which drive the burner
// pop-up shows and what it says about it, the percentage, the estimate's look, the problem
// icons, the log's tail, the build button and which result buttons show.
#include "editor/BuildController.h"
#include "model/DiscSettings.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::ui::BuildSheetLogic {

inline constexpr size_t logLines = 300;

// The stored "outputChoice": the segment it marks (none for any other text) and the output a
// build is asked for (a disc image for any other text).
std::optional<OutputChoice> markedOutput(const std::string& stored);
OutputChoice output(const std::string& stored);
inline bool burning(const std::string& stored) { return stored == "burn"; }

// "CD", "DVD" or "Blu-ray": the discs a drive must write for the kind.
std::string kindWord(DiscFormat format);
bool canWrite(const Burner& drive, DiscFormat format);
// The drive the pop-up shows: the stored one when it is connected, else the first that can
// write the kind, else none.
std::optional<size_t> shownDrive(const std::vector<Burner>& drives, const std::string& stored, DiscFormat format);
// "Name · Blank DVD+R", or "Name · cannot burn DVD".
std::string driveRow(const Burner& drive, DiscFormat format);

enum class Tone { none, secondary, green, orange, red };
QColor color(Tone tone);

struct Message {
    std::string text;
    Tone tone = Tone::none;
};
// The line under the pop-up for the shown drive; an empty text when there is nothing to say.
Message burnerMessage(const Burner& shown, DiscFormat format);
inline const std::string noBurner = "No disc burner found. Connect one (any USB burner).";

// "99 %": the fraction in whole per cent, cut toward zero.
QString percent(double fraction);

// The estimate row: its symbol and tone, and whether the space is short (equal is not).
struct EstimateLook {
    QString symbol;
    Tone tone = Tone::secondary;
    bool short_ = false;
};
EstimateLook estimateLook(std::int64_t needBytes, std::optional<std::int64_t> freeBytes);

// The symbol and tone of a problem row.
struct ProblemLook {
    QString symbol;
    Tone tone;
};
ProblemLook problemLook(const CheckItem& item);
bool hasError(const std::vector<CheckItem>& checks);

// The first line of the log the sheet shows: only the last 300 are.
size_t firstShownLine(size_t lines);

bool buildEnabled(bool running, bool hasError, bool spaceShort);
inline QString buildTitle(const std::string& stored) {
    return burning(stored) ? QStringLiteral("Build & Burn") : QStringLiteral("Build");
}

// The buttons of the result line.
struct ResultButtons {
    bool burnLog = false;
    bool report = false;
    bool reveal = false;
    bool operator==(const ResultButtons&) const = default;
};
struct ResultState {
    bool running = false;
    bool hasBuildFolder = false;
    bool burnLogExists = false; // "Burn Log.txt" in the build folder
    bool burning = false;       // the output control is on "Burn to Disc"
    bool hasReport = false;
    bool hasResult = false;     // what the build made
};
ResultButtons resultButtons(const ResultState& state);

} // namespace tamber::ui::BuildSheetLogic
