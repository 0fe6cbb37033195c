// The menu list: new menus tied into the main menu, a menu's looping video background, deleting
// a menu with the chapter menus made from it, reordering, and one menu's look on all the others.
// Each change is one undo step.
#include "editor/AppModel.h"
#include "editor/MenuRemoval.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"
#include "layout/TemplateRules.h"
#include "media/MediaProbe.h"

#include <algorithm>
#include <cmath>

namespace tamber {

namespace fs = std::filesystem;

namespace {

constexpr const char* backLabel = "\u25C0 Back";
// Seconds given to a background whose length could not be learned.
constexpr double unprobedLength = 15;
constexpr double longestLoop = 30;

std::string plural(long count, const std::string& word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

} // namespace

// Builds the pages from the template when its picture can be had, otherwise from the plain layout,
// and falls back to the blank menu if neither gives a page. Only then is the project changed, in a
// single edit, so one undo takes away the pages and the main menu's button to them together.
bool AppModel::newMenu(const std::string& name, const MenuBackground& background, ButtonStyleChoice buttons,
                       const MenuTemplate* look, bool extras) {
    if (!project_) return false;
    DiscMenu blank = MenuTemplates::newMenu(name);
    blank.background = background;
    // The number of menus before this one. Zero means the first page made becomes the main menu:
    // it takes the project's name in the plain layout, may have the template's extras, and gets no
    // Back button.
    const size_t c = project_->menus.size();
    const Size design = project_->designSize();

    std::vector<DiscMenu> pages;
    const MenuTemplate* used = nullptr;
    if (look) {
        if (const auto picture = templateBackground(*look)) {
            pages = MenuTemplates::build(*look, *project_, name, buttons, *picture, extras && c == 0);
            used = look;
        }
    }
    if (!used) pages = MenuLayout::build(blank, *project_, buttons, c == 0 ? project_->name : name);
    if (pages.empty()) pages = {blank};
    if (c > 0) {
        const UUID main = project_->menus.front().id;
        for (DiscMenu& page : pages) MenuLayout::addNavButton(page, backLabel, PlayTarget::menu(main), design);
    }

    // Noted before the edit, because both the main menu's button and the selection point at the
    // first page.
    const UUID made = pages.front().id;
    edit([&](Project& p) {
        for (const DiscMenu& page : pages) p.menus.push_back(page);
        if (c > 0) MenuLayout::addNavButton(p.menus.front(), name, PlayTarget::menu(made), design);
    });
    setSelection(Selection::menu(made));
    if (!used) return true;

    // Pages whose names begin with the new menu's name are not counted. With the name "Trip", the
    // pages "Trip", "Trip 2" and "Chapters" give "with 1 more menu".
    const long more = std::count_if(pages.begin(), pages.end(), [&](const DiscMenu& m) { return !m.name.starts_with(name); });
    std::string line = "Made " + name + " in the " + used->name + " template";
    line += more < 1 ? "." : ", with " + plural(more, "more menu") + " (Chapters, Audio & Subtitles).";
    setStatus(line);
    return true;
}

// An empty result is not fatal: newMenu then uses the plain layout. A failed lookup leaves its
// reason in the status line, while a missing project or assets folder is passed over silently.
std::optional<std::string> AppModel::templateBackground(const MenuTemplate& look) {
    const auto assets = assetsURL();
    if (!project_ || !assets) return std::nullopt;
    const Size design = project_->designSize();
    // 1.5 lies between the two usual shapes: 16:9 is about 1.78 and counts as wide, 4:3 is about
    // 1.33 and does not.
    const bool wide = design.width / design.height > 1.5;
    try {
        return look.backgroundFile(wide, *assets).string();
    } catch (const std::exception& error) {
        setStatus(error.what());
        return std::nullopt;
    }
}

void AppModel::setVideoBackground(const UUID& menu, const fs::path& video, bool undoable) {
    // Counted up here and down first thing in the posted part, before its early returns, so a
    // dropped result still lowers the count.
    setImporting(importing_ + 1);
    const auto noted = projectURL_;
    menuVideos_.async([this, menu, video, undoable, noted] {
        const auto info = MediaProbe::info(video);
        // A probe that read no length (or a nonsense one) counts as no probe at all.
        const bool known = info && std::isfinite(info->duration) && info->duration > 0;
        // A 12 s video loops for 12 s, a 90 s one is cut to 30 s, and one with no known length
        // gets 15 s.
        const double length = std::min(known ? info->duration : unprobedLength, longestLoop);
        post([this, menu, video, undoable, noted, length] {
            setImporting(importing_ - 1);
            // The probe may finish after another project was opened; its result is then dropped.
            if (projectURL_ != noted) return;
            // Looked up by id only now, since the menu may have been moved or deleted during the
            // probe.
            const auto index = menuIndex(menu);
            if (!index || !project_) return;
            auto change = [&](Project& p) {
                DiscMenu& target = p.menus[size_t(*index)];
                target.background = MenuBackground::video(video.string(), 0, length);
                target.loopLength = length;
                MenuLayout::layoutNavRow(target, p.designSize());
            };
            if (undoable) {
                edit(change);
                return;
            }
            // Part of the step that made the menu: no step of its own.
            Project changed = *project_;
            change(changed);
            assignProject(std::move(changed));
        });
    });
}

void AppModel::waitForVideoBackgrounds() { menuVideos_.wait(); }

void AppModel::deleteMenu(const UUID& menu) {
    prompter_.endTextEditing();
    if (!project_) return;
    const DiscMenu* found = project_->menu(menu);
    if (!found) return;
    // Copied because the edit below replaces the project that found points into, and the status
    // line needs the name afterwards.
    const std::string name = found->name;
    std::unordered_set<UUID> gone{menu};
    long pages = 0;
    for (const DiscMenu& m : project_->menus)
        if (m.chaptersFrom == menu) {
            gone.insert(m.id);
            ++pages;
        }
    edit([&](Project& p) { removeMenus(gone, p); });
    setSelection(Selection::none());
    if (pages > 0)
        setStatus("Deleted " + name + " and the " + plural(pages, "chapter menu") + " made from it. Undo puts them back.");
}

void AppModel::removeMenus(const std::unordered_set<UUID>& menus, Project& project) {
    // The qualified name reaches the free function; without it this method would call itself.
    tamber::removeMenus(menus, project);
}

// The main menu at index 0 never moves and nothing can be put ahead of it. The destination is a
// position in the list as it stands before the move, and the moved menus keep their order among
// themselves.
void AppModel::moveMenus(const std::set<int>& sources, int destination) {
    std::set<int> moved = sources;
    moved.erase(0);
    if (moved.empty() || !project_) return;
    edit([&](Project& p) {
        std::vector<DiscMenu>& menus = p.menus.mut();
        const int count = int(menus.size());
        const int to = std::clamp(destination < 2 ? 1 : destination, 1, count);
        std::vector<DiscMenu> taken, kept;
        int before = 0;
        for (int i = 0; i < count; ++i) {
            if (moved.contains(i)) {
                taken.push_back(std::move(menus[size_t(i)]));
                // Menus taken from ahead of the destination shift it down by one each. Moving 1
                // and 2 of five menus to 4 leaves 0, 3, 4 in kept with before at 2, so they go in
                // at 2 and the order becomes 0, 3, 1, 2, 4.
                if (i < to) ++before;
            } else {
                kept.push_back(std::move(menus[size_t(i)]));
            }
        }
        kept.insert(kept.begin() + (to - before), std::make_move_iterator(taken.begin()),
                    std::make_move_iterator(taken.end()));
        menus = std::move(kept);
    });
}

void AppModel::useStyleOnAllMenus(const UUID& source) {
    if (!project_) return;
    const DiscMenu* found = project_->menu(source);
    if (!found) return;
    // A copy, so the style does not depend on a pointer into the project that the edit replaces.
    const DiscMenu from = *found;
    const std::optional<TextStyle> lettering = from.buttonLettering();
    edit([&](Project& p) {
        for (DiscMenu& menu : p.menus.mut())
            if (menu.id != source) menu.takeStyle(from, lettering);
    });
    const long others = long(project_->menus.size()) - 1;
    setStatus(plural(others, "menu") + " now look like " + from.name + " (Undo changes them back)");
}

} // namespace tamber
