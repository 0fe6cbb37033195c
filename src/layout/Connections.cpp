/*
 * Lists where everything in a project leads, as groups of rows for the disc start, the menus, the
 * media and the playlists, and marks what is broken. connections builds the list: each link
 * becomes a row through targetRow, which uses exists to spot targets that are gone, while
 * reachableMenuIDs follows the links to find menus nothing leads to. connectionProblems counts
 * over that same list, so its number agrees with what the list shows. The project is only read,
 * and the list is built anew on each call.
 */
#include "layout/Connections.h"

#include "model/Checked.h"
#include "model/FileCheck.h"
#include "model/Numbers.h"

namespace tamber {

namespace {

const char* const goneProblem = "goes to something that is no longer there";

// The links a menu holds: its buttons' targets, then its time-out target when it has one.
std::vector<PlayTarget> links(const DiscMenu& menu) {
    std::vector<PlayTarget> found;
    for (const MenuButton& button : menu.buttons) found.push_back(button.target);
    // A time-out of 0 means the menu waits for good, so its target is not a link, whatever it
    // holds.
    if (menu.timeout > 0) found.push_back(menu.timeoutTarget);
    return found;
}

ConnectionRow targetRow(const Project& project, std::string label, const PlayTarget& target,
                        std::optional<Selection> select) {
    ConnectionRow row;
    row.label = std::move(label);
    row.target = target.title(project);
    // The row is kept when its target is gone; only the problem text tells it from a working one.
    if (!exists(project, target)) row.problem = goneProblem;
    row.select = std::move(select);
    return row;
}

} // namespace

bool ConnectionGroup::hasProblem() const {
    // Any note counts, including one that is not marked as an error, such as that of a menu
    // nothing leads to.
    if (note) return true;
    for (const ConnectionRow& row : rows)
        if (row.problem) return true;
    return false;
}

bool exists(const Project& project, const PlayTarget& target) {
    switch (target.kind) {
    case PlayTarget::Kind::menu: return project.menu(target.id) != nullptr;
    case PlayTarget::Kind::media: return project.mediaItem(target.id) != nullptr;
    case PlayTarget::Kind::chapter: {
        const MediaItem* item = project.mediaItem(target.id);
        // Chapter numbers start at 0, so a title with 3 chapters accepts 0 to 2. The sign is
        // tested first because a negative number turned into size_t would be huge.
        return item && target.number >= 0 && size_t(target.number) < item->chapterTimes().size();
    }
    case PlayTarget::Kind::playlist: return project.playlist(target.id) != nullptr;
    // The remaining kinds are not checked against the project and count as present, even when it
    // has no menus or media.
    default: return true;
    }
}

// Walks the links from First Play and the first menu with a list of targets still to visit. The
// first menu therefore counts as reachable even when nothing points to it. The three sets let each
// menu, title and playlist be followed once, so links that go round in circles come to an end.
std::unordered_set<UUID> reachableMenuIDs(const Project& project) {
    std::unordered_set<UUID> menus, media, playlists;
    std::vector<PlayTarget> work{project.firstPlay, PlayTarget::firstMenu()};
    auto visitMenu = [&](const DiscMenu& menu) {
        if (!menus.insert(menu.id).second) return;
        for (const PlayTarget& link : links(menu)) work.push_back(link);
    };
    while (!work.empty()) {
        PlayTarget target = work.back();
        work.pop_back();
        switch (target.kind) {
        case PlayTarget::Kind::menu:
            if (const DiscMenu* menu = project.menu(target.id)) visitMenu(*menu);
            break;
        case PlayTarget::Kind::firstMenu:
            if (!project.menus.empty()) visitMenu(project.menus.front());
            break;
        case PlayTarget::Kind::media:
        case PlayTarget::Kind::chapter: {
            // Searches by index, not with mediaItem, because a "next media" end action needs the
            // item's neighbour.
            size_t i = 0;
            while (i < project.media.size() && project.media[i].id != target.id) ++i;
            // Playing from a chapter ends in the same end action as playing the whole title, so
            // both kinds share one visited set.
            if (i == project.media.size() || !media.insert(target.id).second) break;
            const PlayTarget& end = project.media[i].endAction;
            // "Next media" only has a meaning relative to this item, so it is resolved here;
            // pushed as it is, the loop would drop it. After the last item it leads nowhere.
            if (end.is(PlayTarget::Kind::nextMedia)) {
                if (i + 1 < project.media.size()) work.push_back(PlayTarget::media(project.media[i + 1].id));
            } else {
                work.push_back(end);
            }
            break;
        }
        case PlayTarget::Kind::playlist:
            if (const Playlist* list = project.playlist(target.id))
                if (playlists.insert(list->id).second) work.push_back(list->endAction);
            break;
        case PlayTarget::Kind::playAll:
            for (const MediaItem& item : project.media) work.push_back(PlayTarget::media(item.id));
            break;
        default: break;
        }
    }
    return menus;
}

std::string timeoutLabel(double timeout) {
    auto whole = toInteger<std::int64_t>(timeout);
    // A value toInteger accepts is printed without decimals: 30.0 gives "After 30 s with no
    // press".
    std::string seconds = whole ? std::to_string(*whole) : shortest(timeout);
    return "After " + seconds + " s with no press";
}

// Groups come in project order within each kind. Each group holds at most one note, so the tests
// below run from the gravest to the mildest.
std::vector<ConnectionGroup> connections(const Project& project) {
    std::vector<ConnectionGroup> groups;

    ConnectionGroup start;
    start.kind = ConnectionGroup::Kind::start;
    start.title = "Disc inserted";
    start.rows.push_back(targetRow(project, "First Play", project.firstPlay, Selection::none()));
    groups.push_back(std::move(start));

    std::unordered_set<UUID> reachable = reachableMenuIDs(project);
    for (const DiscMenu& menu : project.menus) {
        ConnectionGroup group;
        group.kind = ConnectionGroup::Kind::menu;
        group.title = menu.name;
        group.select = Selection::menu(menu.id);
        for (const MenuButton& button : menu.buttons)
            group.rows.push_back(targetRow(project, button.name.empty() ? "Button" : button.name, button.target,
                                           Selection::of(menu.id, button.elementIDs)));
        if (menu.timeout > 0)
            group.rows.push_back(
                targetRow(project, timeoutLabel(menu.timeout), menu.timeoutTarget, Selection::menu(menu.id)));
        // Without buttons or a time-out the menu is a dead end, which is an error. It takes
        // precedence over the milder note that nothing leads there.
        if (menu.timeout == 0 && menu.buttons.empty()) {
            group.note = "no buttons and no time-out: viewers cannot leave it";
            group.isError = true;
        } else if (!reachable.contains(menu.id)) {
            group.note = "nothing leads to this menu";
        }
        groups.push_back(std::move(group));
    }

    std::unordered_set<UUID> used = project.usedMediaIDs();
    // Read once, so that all file checks of this pass use the same moment.
    double now = FileCheck::uptime();
    for (const MediaItem& item : project.media) {
        ConnectionGroup group;
        group.kind = ConnectionGroup::Kind::media;
        group.title = item.name;
        group.select = Selection::media(item.id);
        // The first chapter time is the title's own start, so a count of 1 means the title is not
        // divided and gets no row.
        if (size_t count = item.chapterTimes().size(); count >= 2) {
            ConnectionRow chapters;
            chapters.label = "Chapters";
            chapters.target = std::to_string(count);
            group.rows.push_back(std::move(chapters));
        }
        group.rows.push_back(targetRow(project, "At its end", item.endAction, Selection::media(item.id)));
        // Only videos with a path are looked up on disk. A file that is gone outranks the note
        // that nothing plays the item.
        if (item.kind == MediaKind::video && !item.path.empty() && !FileCheck::shared().exists(item.path, now)) {
            group.note = "the file is missing";
            group.isError = true;
        } else if (!used.contains(item.id)) {
            group.note = "not on the disc: nothing plays it";
        }
        groups.push_back(std::move(group));
    }

    for (const Playlist& list : project.playlists) {
        ConnectionGroup group;
        group.kind = ConnectionGroup::Kind::playlist;
        group.title = list.name;
        group.select = Selection::playlist(list.id);
        // Rows are numbered from 1 in playing order. An item whose media was removed keeps its row
        // and is marked by targetRow.
        for (size_t i = 0; i < list.items.size(); ++i)
            group.rows.push_back(targetRow(project, std::to_string(i + 1) + ".", PlayTarget::media(list.items[i]),
                                           Selection::playlist(list.id)));
        group.rows.push_back(targetRow(project, "At its end", list.endAction, Selection::playlist(list.id)));
        if (list.items.empty()) {
            group.note = "empty";
            group.isError = true;
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Counts each note and each broken row separately: a group with a note and two broken rows adds 3,
// where hasProblem would only say yes.
int connectionProblems(const Project& project) {
    int count = 0;
    for (const ConnectionGroup& group : connections(project)) {
        if (group.note) ++count;
        for (const ConnectionRow& row : group.rows)
            if (row.problem) ++count;
    }
    return count;
}

} // namespace tamber
