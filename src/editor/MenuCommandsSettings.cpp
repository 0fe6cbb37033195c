// One menu's settings whose step is named by what they become, or that change more than the
// value set.
#include "editor/DetailsSupport.h"
#include "editor/Fields.h"
#include "editor/MenuCommands.h"

namespace tamber {

void MenuCommands::setBackground(const UUID& menu, const MenuBackground& background) {
    document_.edit(background.isColor() ? "Colour Background" : "Picture Background", [&](Project& p) {
        onMenu(p, menu, [&](Project& project, DiscMenu& m) {
            m.background = background;
            DetailsSupport::layoutNavRow(m, project.designSize());
        });
    });
}

void MenuCommands::setMusic(const UUID& menu, const std::optional<std::string>& file) {
    document_.edit(file ? "Menu Music" : "Remove Menu Music",
                   [&](Project& p) { onMenu(p, menu, [&](Project&, DiscMenu& m) { m.music = file; }); });
}

void MenuCommands::makeFirstPlay(const UUID& menu) {
    document_.edit("Make First Play", [&](Project& p) { p.firstPlay = PlayTarget::menu(menu); });
}

} // namespace tamber
