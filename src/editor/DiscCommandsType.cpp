// Changing the disc kind or picture of the open project in place, as one undo step, with a
// warning about menus that now hold more buttons than the new kind allows.
#include "editor/DiscCommands.h"

namespace tamber {
namespace {

// Film counts as NTSC on a disc kind that is not Blu-ray; every other pairing passes through
// unchanged.
TVStandard effectiveStandard(TVStandard standard, DiscFormat on) {
    return !on.isBluray() && standard == TVStandard::film ? TVStandard::ntsc : standard;
}

} // namespace

// The text starts with a space because callers append it to a finished sentence. With a limit of
// 18, a menu of 18 buttons passes and one of 19 is named.
std::string DiscCommands::tooManyButtons(const Project& project) {
    const int limit = project.maxButtons();
    std::vector<std::string> names;
    for (const DiscMenu& menu : project.menus)
        if (int(menu.buttons.size()) > limit) names.push_back(menu.name);
    if (names.empty()) return "";
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return " " + joined + (names.size() == 1 ? " has" : " have") + " more than the " + std::to_string(limit) +
           " buttons a " + std::string(project.format.label()) + " menu can have: remove some before building.";
}

void DiscCommands::changeDiscType(DiscFormat to, TVStandard standard, std::optional<bool> progressive) {
    // With no choice given, the open project's own progressive setting is carried over.
    const bool wanted = progressive.value_or(document_.openProject() && document_.openProject()->hdProgressive);
    const TVStandard resulting = effectiveStandard(standard, to);
    // Where the standard offers no progressive choice this is false, so a leftover flag does not
    // count as a difference.
    const bool resultingProgressive = wanted && resulting.hasProgressiveChoice(to);
    if (!document_.openProject()) return;
    const Project& p = *document_.openProject();
    if (to == p.format) {
        const TVStandard current = effectiveStandard(p.standard, to);
        const bool currentProgressive = p.hdProgressive && current.hasProgressiveChoice(to);
        // Both sides are compared as they take effect: a non-Blu-ray project stored as film and
        // asked for NTSC gets no undo step.
        if (current == resulting && currentProgressive == resultingProgressive) return;
        // The stored standard already matches, so only the progressive flag differs and the
        // conversion is skipped.
        if (resulting == p.standard) {
            document_.edit("Change Disc Type", [&](Project& changed) { changed.hdProgressive = resultingProgressive; });
            document_.setStatus("The disc's picture is now " + resulting.picture(to, resultingProgressive) +
                      ". Undo changes it back.");
            return;
        }
    }
    // Copied before the edit, which changes the project's format.
    const std::string from(p.format.label());
    // The conversion gets the standard and progressive choice as asked, not the effective values
    // worked out above.
    document_.edit("Change Disc Type", [&](Project& changed) { changed.convert(to, standard, progressive); });
    document_.setStatus("Changed from " + from + " to " + std::string(to.label()) +
              ": the menus were rescaled to the new picture size. Undo changes it back." + tooManyButtons(*document_.openProject()));
}

} // namespace tamber
