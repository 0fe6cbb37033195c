// Chapter menus: the pages that play one video's chapters, made from a parent menu whose look
// they take, reached through its "Chapters" button and linked into one ring of page arrows.
// They are always made afresh; links into the old pages move to the new ones.
#include "editor/MenuCommands.h"
#include "editor/MenuEdits.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplates.h"
#include "layout/TemplateRules.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tamber {

namespace {

// The shortest video that may get a chapter menu, and also the distance in seconds between added
// marks.
constexpr double chapterSpacing = 300; // five minutes
// Marks stop this many seconds before the trimmed end. A video trimmed to 0–603 gets a mark at 300
// but none at 600, since 600 is past 598.
constexpr double endMargin = 5;
// A length read from a damaged file must not make millions of marks.
constexpr int mostAddedChapters = 10000;

// The separator goes before each part but the first, so one part stands alone and an empty list
// gives an empty text.
std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? between : "") + parts[i];
    return text;
}

// Where every link into an old page goes: the first new page of the same video, else the parent.
PlayTarget replacement(const UUID& oldPage, const std::unordered_map<UUID, std::optional<UUID>>& oldVideos,
                       const std::vector<DiscMenu>& pages, const UUID& parent) {
    // at() throws for an unknown id, so callers must first check that oldPage is a key. An old
    // page with no video recorded falls through to the parent.
    const auto video = oldVideos.at(oldPage);
    for (const DiscMenu& page : pages)
        if (video && page.chaptersOf == video) return PlayTarget::menu(page.id);
    return PlayTarget::menu(parent);
}

// Moves every menu target in the project (buttons, First Play, time-outs, end actions) off the
// old pages, so that a remake keeps the links the old pages had.
void moveLinks(Project& p, const std::unordered_map<UUID, std::optional<UUID>>& oldVideos,
               const std::vector<DiscMenu>& pages, const UUID& parent) {
    // This test also guards the at() in replacement.
    auto leadsToOld = [&](const PlayTarget& t) { return t.kind == PlayTarget::Kind::menu && oldVideos.contains(t.id); };
    auto move = [&](PlayTarget& t) {
        if (leadsToOld(t)) t = replacement(t.id, oldVideos, pages, parent);
    };
    move(p.firstPlay);
    for (DiscMenu& menu : p.menus.mut()) {
        move(menu.timeoutTarget);
        // The buttons are opened for change only in a menu where at least one leads to an old
        // page. Media and playlists below get the same test.
        if (std::none_of(menu.buttons.begin(), menu.buttons.end(), [&](const MenuButton& b) { return leadsToOld(b.target); }))
            continue;
        for (MenuButton& button : menu.buttons.mut()) move(button.target);
    }
    if (std::any_of(p.media.begin(), p.media.end(), [&](const MediaItem& m) { return leadsToOld(m.endAction); }))
        for (MediaItem& item : p.media.mut()) move(item.endAction);
    if (std::any_of(p.playlists.begin(), p.playlists.end(), [&](const Playlist& l) { return leadsToOld(l.endAction); }))
        for (Playlist& list : p.playlists.mut()) move(list.endAction);
}

} // namespace

std::vector<UUID> MenuCommands::chapterMenuMedia(const UUID& parent) const {
    if (!document_.openProject()) return {};
    return MenuTemplates::videosWithChapterMenusFrom(*document_.openProject(), parent);
}

// The pages and the changed parent are built before the edit, from copies, and the edit only swaps
// them in. An empty media list therefore removes the parent's chapter menus.
void MenuCommands::setChapterMenus(const UUID& parent, const std::vector<UUID>& media) {
    if (!document_.openProject()) return;
    const DiscMenu* found = document_.openProject()->menu(parent);
    if (!found) return;

    // The keys tell which menus are old pages; the values tell which video's new page takes over
    // their links.
    std::unordered_map<UUID, std::optional<UUID>> oldVideos;
    for (const DiscMenu& m : document_.openProject()->menus)
        if (m.chaptersFrom == parent) oldVideos[m.id] = m.chaptersOf;

    DiscMenu parentCopy = *found;
    const Size design = document_.openProject()->designSize();
    // The new pages are built against a project that no longer holds the old ones.
    Project without = *document_.openProject();
    without.menus.eraseIf([&](const DiscMenu& m) { return oldVideos.contains(m.id); });
    const std::vector<DiscMenu> pages = MenuTemplates::chapterMenus(without, parentCopy, media, nullptr);

    auto leadsToOld = [&](const MenuButton& b) {
        return b.target.kind == PlayTarget::Kind::menu && oldVideos.contains(b.target.id);
    };
    // The parent's button is recognised by its target, not its name, so a renamed Chapters button
    // is kept.
    const bool hasButton = std::any_of(parentCopy.buttons.begin(), parentCopy.buttons.end(), leadsToOld);
    if (!pages.empty() && !hasButton) {
        MenuLayout::addNavButton(parentCopy, "Chapters", PlayTarget::menu(pages.front().id), design);
    } else if (!pages.empty()) {
        // On the parent, each button into the old pages goes to the first new page, whichever
        // video it led to. Links elsewhere follow their own video in moveLinks.
        for (MenuButton& button : parentCopy.buttons.mut())
            if (leadsToOld(button)) button.target = PlayTarget::menu(pages.front().id);
    } else if (hasButton) {
        // The elements' ids are collected before the buttons go, because only the buttons tell
        // which elements belonged to them.
        std::unordered_set<UUID> words;
        for (const MenuButton& button : parentCopy.buttons)
            if (leadsToOld(button)) words.insert(button.elementIDs.begin(), button.elementIDs.end());
        parentCopy.buttons.eraseIf(leadsToOld);
        parentCopy.elements.eraseIf([&](const MenuElement& e) { return words.contains(e.id); });
        parentCopy.tidyButtons();
        MenuLayout::layoutNavRow(parentCopy, design);
    }

    document_.edit("Set Chapter Menus", [&](Project& p) {
        p.menus.eraseIf([&](const DiscMenu& m) { return oldVideos.contains(m.id); });
        const auto at = std::find_if(p.menus.begin(), p.menus.end(), [&](const DiscMenu& m) { return m.id == parent; });
        if (at == p.menus.end()) return;
        // The position is taken after the old pages are erased and kept as an index, since the
        // insert below invalidates iterators. With Main, two old pages and Extras, one new page
        // gives Main, new page, Extras.
        const size_t index = size_t(at - p.menus.begin());
        std::vector<DiscMenu>& menus = p.menus.mut();
        menus[index] = parentCopy;
        menus.insert(menus.begin() + long(index) + 1, pages.begin(), pages.end());
        // Links move once the new pages are in place and before tidyLinks, which then sees no link
        // to an erased page.
        moveLinks(p, oldVideos, pages, parent);
        p.tidyLinks();
    });

    // Only the videos that got pages are named: a requested video that does not qualify has no
    // Chapters button to announce.
    std::vector<std::string> names;
    // Going through the media names a video once, however many pages it has.
    for (const MediaItem& item : without.media)
        if (std::any_of(pages.begin(), pages.end(), [&](const DiscMenu& page) { return page.chaptersOf == item.id; }))
            names.push_back(item.name);
    if (names.empty()) {
        document_.setStatus(parentCopy.name + " has no chapter menus now.");
        return;
    }
    document_.setStatus("Made chapter menus for " + joined(names, ", ") + ", with a Chapters button on " + parentCopy.name + ".");
}

void MenuCommands::createChapterMenu(const UUID& media) {
    if (!document_.openProject()) return;
    const MediaItem* found = document_.openProject()->mediaItem(media);
    if (!found || found->kind == MediaKind::slideshow) return;
    // A copy, because the project it was found in is replaced further down.
    const MediaItem item = *found;

    if (MenuTemplates::hasChapterMenu(*document_.openProject(), media)) {
        for (const DiscMenu& menu : document_.openProject()->menus)
            if (menu.chaptersOf == media) {
                document_.setSelection(Selection::menu(menu.id));
                break;
            }
        document_.setStatus(item.name + " already has a chapter menu: here it is");
        return;
    }
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (!(item.trimOut() - item.trimIn() >= chapterSpacing)) {
        document_.setStatus(item.name + " is shorter than 5 minutes, too short for a chapter menu");
        return;
    }

    std::vector<std::string> additions;
    // Up to three changes happen inside, the last being the edit in setChapterMenus; grouping them
    // lets one undo take back all.
    document_.asOneStep("Create Chapter Menu", [&] {
        const auto index = document_.mediaIndex(media);
        // A video with two or more chapter times keeps its chapters as they are.
        if (item.chapterTimes().size() < 2 && index) {
            Project changed = *document_.openProject();
            MediaItem& target = changed.media[size_t(*index)];
            const double end = target.trimOut() - endMargin;
            int added = 0;
            // Trimmed to 0–1000, a video gets marks at 300, 600 and 900. The finite test and the
            // count stop the loop when the length is absurd.
            for (double t = target.trimIn() + chapterSpacing; std::isfinite(t) && t < end && added < mostAddedChapters;
                 t += chapterSpacing, ++added)
                target.chapters.push_back(Chapter{UUID::random(), t, ""});
            // The marks were added without names; this numbers them by position.
            renameChapters(target);
            document_.assignProject(std::move(changed));
            additions.push_back("chapters every 5 minutes");
        }
        // A chapter menu needs a parent, so a project without menus first gets one.
        if (document_.openProject()->menus.empty()) {
            Project changed = *document_.openProject();
            DiscMenu main = MenuTemplates::newMenu("Main Menu");
            std::vector<DiscMenu> pages = MenuLayout::build(main, changed, ButtonStyleChoice::text, changed.name);
            if (pages.empty()) pages = {main};
            for (DiscMenu& page : pages) changed.menus.push_back(std::move(page));
            document_.assignProject(std::move(changed));
            additions.push_back("a Main Menu");
        }
        // Read only now, since the menu may have been made just above.
        const UUID parent = document_.openProject()->menus.front().id;
        // setChapterMenus drops the pages of videos it is not given, so those that already have
        // some are passed along: with pages for A and B, asking for C passes C, A and B.
        std::vector<UUID> wanted{media};
        for (const UUID& id : chapterMenuMedia(parent)) wanted.push_back(id);
        setChapterMenus(parent, wanted);
    });

    // Success is judged by whether a page for the video now exists. The status set here replaces
    // the one from setChapterMenus.
    for (const DiscMenu& menu : document_.openProject()->menus)
        if (menu.chaptersOf == media) {
            document_.setSelection(Selection::menu(menu.id));
            std::string line = "Made a chapter menu for " + item.name;
            if (!additions.empty()) line += ", with " + joined(additions, " and ");
            document_.setStatus(line + " (Undo takes it all back)");
            return;
        }
    document_.setStatus(item.name + " has no chapters to show, so no chapter menu was made: add chapters in the Timeline first");
}

} // namespace tamber
