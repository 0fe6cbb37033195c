// The menu list: new menus tied into the main menu, a menu's looping video background, deleting
// a menu with the chapter menus made from it, reordering, and one menu's look on all the others.
// Each change is one undo step.
#include "editor/MenuCommands.h"
#include "editor/MenuRemoval.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"
#include "layout/TemplateRules.h"
#include "media/MediaProbe.h"
#include "model/Words.h"

#include <algorithm>
#include <cmath>

namespace tamber {

namespace fs = std::filesystem;

namespace {

constexpr const char* backLabel = "\u25C0 Back";
// Loop length in seconds when the probe gives no usable one; being under longestLoop, it passes
// the cap unchanged.
constexpr double unprobedLength = 15;
constexpr double longestLoop = 30;

// Whether the project's menus take a look's 16:9 background rather than its 4:3 one.
bool wideDesign(const Project& project) {
    // 4:3 is about 1.33 and 16:9 about 1.78, so 1.5 separates the two.
    const Size design = project.designSize();
    return design.width / design.height > 1.5;
}

} // namespace

// Builds the pages outside the edit, then adds them and the main menu's link to them in a single
// step. A look whose background cannot be had falls back to the plain layout, and the call still
// returns true.
bool MenuCommands::newMenu(const std::string& name, const MenuBackground& background, ButtonStyleChoice buttons,
                       const MenuTemplate* look, Extras extras) {
    if (!document_.openProject()) return false;
    DiscMenu blank = MenuTemplates::newMenu(name);
    blank.background = background;
    // Counted before anything is added. Zero means this menu becomes the main one: it is titled
    // with the project's name in the plain layout, may get the template's extras, and needs no
    // Back button.
    const size_t c = document_.openProject()->menus.size();
    const Size design = document_.openProject()->designSize();

    std::vector<DiscMenu> pages;
    const MenuTemplate* used = nullptr;
    if (look) {
        if (const auto picture = templateBackground(*look)) {
            pages = MenuTemplates::build(*look, *document_.openProject(), name, buttons, *picture, extras == Extras::added && c == 0);
            used = look;
        }
    }
    if (!used) {
        pages = MenuLayout::build(blank, *document_.openProject(), buttons, c == 0 ? document_.openProject()->name : name);
        for (DiscMenu& page : pages) MenuLayout::finishTitleButtons(page, design);
    }
    // Guarantees at least one page, which pages.front() below depends on.
    if (pages.empty()) pages = {blank};
    if (c > 0) {
        const UUID main = document_.openProject()->menus.front().id;
        for (DiscMenu& page : pages) MenuLayout::addNavButton(page, backLabel, PlayTarget::menu(main), design);
    }

    const UUID made = pages.front().id;
    document_.edit("New Menu", [&](Project& p) {
        for (const DiscMenu& page : pages) p.menus.push_back(page);
        // The new pages were appended and c is above zero, so front() is still the earlier main
        // menu and not the one just made.
        if (c > 0) MenuLayout::addNavButton(p.menus.front(), name, PlayTarget::menu(made), design);
    });
    document_.setSelection(Selection::menu(made));
    // No status is written on this path, so a message left by templateBackground about a failed
    // look is not overwritten here.
    if (!used) return true;

    // Pages whose names begin with the menu's own name count as part of it. For "Films", pages
    // named "Films", "Films 2" and "Chapters" give 1.
    const long more = std::count_if(pages.begin(), pages.end(), [&](const DiscMenu& m) { return !m.name.starts_with(name); });
    std::string line = "Made " + name + " in the " + used->name + " template";
    line += more < 1 ? "." : ", with " + plural(more, "more menu") + " (Chapters, Audio & Subtitles).";
    document_.setStatus(line);
    return true;
}

// Without a project or an assets folder the answer is none and the status stays as it was; only a
// thrown error is shown to the user.
std::optional<std::string> MenuCommands::templateBackground(const MenuTemplate& look) {
    const auto assets = document_.assetsFolder();
    if (!document_.openProject() || !assets) return std::nullopt;
    try {
        return look.backgroundFile(wideDesign(*document_.openProject()), *assets).string();
    } catch (const std::exception& error) {
        document_.setStatus(error.what());
        return std::nullopt;
    }
}

void MenuCommands::prepareLooks() {
    if (!document_.openProject()) return;
    // Worked out before queuing, so the job carries a single bool and never reads the project from
    // its own thread.
    const bool wide = wideDesign(*document_.openProject());
    looks_.async([wide] { MenuTemplates::prepareBackgrounds(wide); });
}

void MenuCommands::waitForLooks() { looks_.wait(); }

// The video is probed and its first frame fetched in the job; the project is touched only in the
// posted callback, once the same project file and the menu are confirmed.
void MenuCommands::setVideoBackground(const UUID& menu, const fs::path& video, Step step) {
    document_.window().setImporting(document_.window().importing() + 1);
    const auto noted = document_.projectFile();
    menuVideos_.async([this, menu, video, step, noted] {
        const auto info = MediaProbe::info(video);
        // A probe that read no length (or a nonsense one) counts as no probe at all.
        const bool known = info && std::isfinite(info->duration) && info->duration > 0;
        // A 90 second video loops for 30, a 12 second one for 12, and one with no usable length
        // for 15.
        const double length = std::min(known ? info->duration : unprobedLength, longestLoop);
        // Laying out the navigation row reads the background's first frame; grabbing it here
        // leaves the GUI thread only a cache hit.
        MenuLayout::backgroundPicture(MenuBackground::video(video.string(), 0, length));
        document_.post([this, menu, video, step, noted, length] {
            document_.window().setImporting(document_.window().importing() - 1);
            if (document_.projectFile() != noted) return;
            const auto index = document_.menuIndex(menu);
            if (!index || !document_.openProject()) return;
            auto change = [&](Project& p) {
                DiscMenu& target = p.menus[size_t(*index)];
                target.background = MenuBackground::video(video.string(), 0, length);
                target.loopLength = length;
                // Comes after the new background is set, because the row's layout reads that
                // background.
                MenuLayout::layoutNavRow(target, p.designSize());
            };
            if (step == Step::own) {
                document_.edit("Set Video Background", change);
                return;
            }
            // Part of the step that made the menu: no step of its own.
            Project changed = *document_.openProject();
            change(changed);
            document_.assignProject(std::move(changed));
        });
    });
}

void MenuCommands::waitForVideoBackgrounds() { menuVideos_.wait(); }

void MenuCommands::deleteMenu(const UUID& menu) {
    document_.prompter().endTextEditing();
    if (!document_.openProject()) return;
    const DiscMenu* found = document_.openProject()->menu(menu);
    if (!found) return;
    // Copied now, since found points into the menu list that the edit is about to change.
    const std::string name = found->name;
    // Gathers the menu and the pages whose chaptersFrom names it, so that one edit removes them
    // together. The pages are counted apart from the menu for the status line.
    std::unordered_set<UUID> gone{menu};
    long pages = 0;
    for (const DiscMenu& m : document_.openProject()->menus)
        if (m.chaptersFrom == menu) {
            gone.insert(m.id);
            ++pages;
        }
    document_.edit("Delete Menu", [&](Project& p) { removeMenus(gone, p); });
    document_.setSelection(Selection::none());
    if (pages > 0)
        document_.setStatus("Deleted " + name + " and the " + plural(pages, "chapter menu") + " made from it. Undo puts them back.");
}

void MenuCommands::removeMenus(const std::unordered_set<UUID>& menus, Project& project) {
    // The tamber:: qualifier picks the free function; without it the name would resolve to this
    // member and call itself forever.
    tamber::removeMenus(menus, project);
}

// Sources and destination are indices in the list as it stands before the move, with destination
// naming the gap to drop into. The moved menus keep their relative order, and indices past the end
// match nothing.
void MenuCommands::moveMenus(const std::set<int>& sources, int destination) {
    std::set<int> moved = sources;
    // The first menu is the main one and stays put; a request to move it alone ends here without
    // an undo step.
    moved.erase(0);
    if (moved.empty() || !document_.openProject()) return;
    document_.edit("Move Menus", [&](Project& p) {
        std::vector<DiscMenu>& menus = p.menus.mut();
        const int count = int(menus.size());
        // Destinations 0 and 1 both become 1, so nothing can land ahead of the main menu, and
        // count means the very end.
        const int to = std::clamp(destination < 2 ? 1 : destination, 1, count);
        std::vector<DiscMenu> taken, kept;
        int before = 0;
        for (int i = 0; i < count; ++i) {
            if (moved.contains(i)) {
                taken.push_back(std::move(menus[size_t(i)]));
                if (i < to) ++before;
            } else {
                kept.push_back(std::move(menus[size_t(i)]));
            }
        }
        // Taking menus out from ahead of the gap shifts it left by that many. With A B C D E,
        // sources 1 and 2 and destination 4, before is 2, kept is A D E, and inserting at 2 gives
        // A D B C E.
        kept.insert(kept.begin() + (to - before), std::make_move_iterator(taken.begin()),
                    std::make_move_iterator(taken.end()));
        menus = std::move(kept);
    });
}

void MenuCommands::useStyleOnAllMenus(const UUID& source) {
    if (!document_.openProject()) return;
    const DiscMenu* found = document_.openProject()->menu(source);
    if (!found) return;
    // The source is copied and its lettering read once up front, so the loop does not depend on a
    // reference into the list being edited.
    const DiscMenu from = *found;
    const std::optional<TextStyle> lettering = from.buttonLettering();
    document_.edit("Use Style on All Menus", [&](Project& p) {
        for (DiscMenu& menu : p.menus.mut())
            if (menu.id != source) menu.takeStyle(from, lettering);
    });
    // The source itself is left out: four menus report three.
    const long others = long(document_.openProject()->menus.size()) - 1;
    document_.setStatus(plural(others, "menu") + " now look like " + from.name + " (Undo changes them back)");
}

} // namespace tamber
