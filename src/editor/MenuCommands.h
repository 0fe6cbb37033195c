#pragma once
// The menu list, chapter menus, user templates and looks of the open document. Each operation is
// one journal step named for what it does; a menu id that names no menu does nothing.
// Defined in MenuCommands.cpp (the menu list), MenuCommandsDuplicate.cpp, MenuCommandsChapters.cpp (chapter menus),
// MenuCommandsTemplates.cpp (user templates) and MenuCommandsSettings.cpp (one menu's settings).
#include "editor/AppModel.h"
#include "layout/ButtonStyleChoice.h"
#include "platform/WorkPool.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace tamber {

struct MenuTemplate;
struct UserTemplate;

class MenuCommands {
public:
    explicit MenuCommands(AppModel& document) : document_(document) {}

    // Whether a look's extra menus (chapters, sound, subtitles) come with its pages.
    enum class Extras { none, added };
    // Adds a menu, or a look's pages and extra menus, and selects the first; false without a project.
    bool newMenu(const std::string& name, const MenuBackground& background, ButtonStyleChoice buttons,
                 const MenuTemplate* look = nullptr, Extras extras = Extras::none);
    // The look's painted background in the assets folder; none (its failure on the status line)
    // when it cannot be made, or before the project has a folder.
    std::optional<std::string> templateBackground(const MenuTemplate& look);
    // Paints the looks' backgrounds for the project's shape on a worker, so that making a menu
    // from a look only writes its file. The New Menu sheet asks as it opens.
    void prepareLooks();
    // Returns when the looks asked for so far are painted (tests, quitting).
    void waitForLooks();
    // Whether the menu's new video background makes a journal step of its own, or belongs to
    // the step that made the menu.
    enum class Step { own, partOfLast };
    // Probes the video on a worker, then makes it the menu's looping background.
    void setVideoBackground(const UUID& menu, const std::filesystem::path& video, Step step);
    // Returns when every video background asked for so far is probed (tests, quitting).
    void waitForVideoBackgrounds();

    // ---- one menu's settings (MenuCommandsSettings.cpp); the plain fields are in editor/MenuFields.h
    // "Colour Background" or "Picture Background": the navigation row is laid out again over it.
    void setBackground(const UUID& menu, const MenuBackground& background);
    // "Menu Music" or "Remove Menu Music"
    void setMusic(const UUID& menu, const std::optional<std::string>& file);
    // "Make First Play": the menu shows as soon as the disc goes in.
    void makeFirstPlay(const UUID& menu);
    // Deletes the menu with the chapter menus made from it.
    void deleteMenu(const UUID& menu);
    static void removeMenus(const std::unordered_set<UUID>& menus, Project& project);
    // Moves the menus at the positions before the one at destination; the first menu stays first.
    void moveMenus(const std::set<int>& sources, int destination);
    // Appends a copy of the menu that stands on its own (editor/MenuDuplicate.h) and selects it.
    void duplicateMenu(const UUID& menu);
    // Gives every other menu the menu's look, as one undo step.
    void useStyleOnAllMenus(const UUID& source);

    // ---- chapter menus (MenuCommandsChapters.cpp)
    // The videos, in media order, with chapter menus made from the menu.
    std::vector<UUID> chapterMenuMedia(const UUID& parent) const;
    // Makes the parent's chapter menus exactly those of the listed qualifying videos.
    void setChapterMenus(const UUID& parent, const std::vector<UUID>& media);
    // A chapter menu for one video, with the chapters and main menu it needs, as one undo step.
    void createChapterMenu(const UUID& media);

    // ---- user templates (MenuCommandsTemplates.cpp)
    void saveTemplate(const UUID& menu, const std::string& name);
    bool newMenu(const std::string& name, const UserTemplate& from, ButtonStyleChoice buttons);

private:
    AppModel& document_;
    WorkPool menuVideos_{1, Priority::Lookup}; // video backgrounds' probes
    WorkPool looks_{1, Priority::Lookup}; // the looks' backgrounds, painted ahead
};

} // namespace tamber
