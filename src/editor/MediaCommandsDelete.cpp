// Deleting a title: every button, preview, chapter menu, playlist entry and target that named
// it is repaired in the same undo step, and one sentence says what else changed.
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "editor/MenuRemoval.h"

#include <algorithm>

namespace tamber {
namespace {

// A chapter target carries the id of its media item, so this catches buttons that play the whole
// item and those that start at a chapter.
bool playsItem(const PlayTarget& target, const UUID& item) {
    return (target.is(PlayTarget::Kind::media) || target.is(PlayTarget::Kind::chapter)) && target.id == item;
}

bool previewOf(const MenuElement& element, const UUID& item) {
    const auto* preview = element.kind.asPreview();
    return preview && preview->media == item;
}

// Buttons that will stay behind as plain words: those playing the item that hold anything
// besides previews of it.
int buttonsLeftAsWords(const Project& project, const UUID& item) {
    int count = 0;
    for (const DiscMenu& menu : project.menus)
        for (const MenuButton& button : menu.buttons) {
            if (!playsItem(button.target, item)) continue;
            // Ids that name no element are ignored, and previews of the item don't count because
            // the deletion erases them. A button with a caption and a preview of the item counts;
            // one holding only that preview does not.
            const bool keepsSomething = std::any_of(button.elementIDs.begin(), button.elementIDs.end(), [&](const UUID& id) {
                const MenuElement* element = menu.element(id);
                return element && !previewOf(*element, item);
            });
            if (keepsSomething) ++count;
        }
    return count;
}

} // namespace

void MediaCommands::deleteMedia(const UUID& media) {
    document_.prompter().endTextEditing();
    if (!document_.openProject()) return;
    const MediaItem* found = document_.openProject()->mediaItem(media);
    if (!found) return;
    // The name, the button count and the emptied playlists are taken before the edit, which erases
    // what they are read from.
    const std::string name = found->name;
    const int words = buttonsLeftAsWords(*document_.openProject(), media);
    std::vector<std::string> emptied;
    // An already empty playlist is skipped: all_of is true for an empty list, so it would be
    // reported as emptied by this deletion.
    for (const Playlist& playlist : document_.openProject()->playlists)
        if (!playlist.items.empty() &&
            std::all_of(playlist.items.begin(), playlist.items.end(), [&](const UUID& id) { return id == media; }))
            emptied.push_back(playlist.name);

    document_.asOneStep("Delete Media", [&] {
        // Each source menu is listed once, and the list is complete before setChapterMenus runs,
        // so the menus are not changed while they are being walked.
        std::vector<UUID> sources;
        for (const DiscMenu& menu : document_.openProject()->menus)
            if (menu.chaptersOf == media && menu.chaptersFrom &&
                std::find(sources.begin(), sources.end(), *menu.chaptersFrom) == sources.end())
                sources.push_back(*menu.chaptersFrom);
        for (const UUID& source : sources) {
            std::vector<UUID> rest = document_.menus().chapterMenuMedia(source);
            std::erase(rest, media);
            document_.menus().setChapterMenus(source, rest);
        }
        document_.edit("Delete Media", [&](Project& p) {
            std::unordered_set<UUID> gone;
            // Takes the chapter menus of the item that are still there, such as those without a
            // chaptersFrom, which the pass above leaves alone.
            for (const DiscMenu& menu : p.menus)
                if (menu.chaptersOf == media) gone.insert(menu.id);
            if (!gone.empty()) removeMenus(gone, p);
            p.media.eraseIf([&](const MediaItem& item) { return item.id == media; });
            for (DiscMenu& menu : p.menus.mut()) {
                menu.elements.eraseIf([&](const MenuElement& element) { return previewOf(element, media); });
                // Only the button goes; its other elements stay in the menu, which is what makes
                // them plain words.
                menu.buttons.eraseIf([&](const MenuButton& button) { return playsItem(button.target, media); });
            }
            // Comes last, so it works on a project where the item, its menus, previews and buttons
            // are already gone.
            p.tidyLinks();
        });
    });
    document_.setSelection(Selection::none());

    std::string status = "Removed " + name + ".";
    if (words > 0)
        status += " " + std::to_string(words) + (words == 1 ? " button" : " buttons") + " that played it " +
                  (words == 1 ? "is" : "are") + " now plain words.";
    if (!emptied.empty()) {
        std::string names;
        for (const std::string& playlist : emptied) names += (names.empty() ? "" : ", ") + playlist;
        status += " " + names + (emptied.size() == 1 ? " is" : " are") + " now empty.";
    }
    document_.setStatus(status);
}

} // namespace tamber
