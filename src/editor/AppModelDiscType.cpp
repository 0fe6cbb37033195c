// Changing the disc kind or picture of the open project in place, as one undo step, with a
// warning about menus that now hold more buttons than the new kind allows.
#include "editor/AppModel.h"

namespace tamber {
namespace {

// Film counts as NTSC on any disc that is not Blu-ray; other standards pass through. Comparing
// these results instead of the stored values makes film and NTSC the same choice there.
TVStandard effectiveStandard(TVStandard standard, DiscFormat on) {
    return !on.isBluray() && standard == TVStandard::film ? TVStandard::ntsc : standard;
}

} // namespace

// Returns a sentence with a leading space, ready to append to a status line, or an empty string
// when no menu is over. With a limit of 30, a menu of 30 buttons passes and one of 31 is named.
std::string AppModel::tooManyButtons(const Project& project) {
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

void AppModel::changeDiscType(DiscFormat to, TVStandard standard, std::optional<bool> progressive) {
    // Without an explicit choice, the project's own progressive setting carries over.
    const bool wanted = progressive.value_or(project_ && project_->hdProgressive);
    const TVStandard resulting = effectiveStandard(standard, to);
    const bool resultingProgressive = wanted && resulting.hasProgressiveChoice(to);
    if (!project_) return;
    const Project& p = *project_;
    if (to == p.format) {
        const TVStandard current = effectiveStandard(p.standard, to);
        const bool currentProgressive = p.hdProgressive && current.hasProgressiveChoice(to);
        if (current == resulting && currentProgressive == resultingProgressive) return;
        // Only the progressive flag differs here, so it is set alone, without running convert.
        if (resulting == p.standard) {
            edit([&](Project& changed) { changed.hdProgressive = resultingProgressive; });
            setStatus("The disc's picture is now " + resulting.picture(to, resultingProgressive) +
                      ". Undo changes it back.");
            return;
        }
    }
    // Taken before the edit: p refers to the open project, which then holds the new format.
    const std::string from(p.format.label());
    edit([&](Project& changed) { changed.convert(to, standard, progressive); });
    setStatus("Changed from " + from + " to " + std::string(to.label()) +
              ": the menus were rescaled to the new picture size. Undo changes it back." + tooManyButtons(*project_));
}

} // namespace tamber
