#pragma once
// Finished menus from a built-in look: the main menu's pages, and on request its chapter menus
// and an "Audio & Subtitles" menu; and the building blocks they share: menus that are columns of
// labelled buttons, arrows between pages, fitting buttons between the title and the navigation
// row, and giving any generated menu a look. Pure functions of their arguments.
#include "layout/ButtonStyleChoice.h"
#include "layout/MenuTemplate.h"
#include "model/Project.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamber::MenuTemplates {

// A column of a list menu: an optional heading and its rows of labels and targets.
struct Column {
    struct Row {
        std::string label;
        PlayTarget target;
    };
    std::optional<std::string> title;
    std::vector<Row> rows;
};

// The main menu's pages, then (with extras) the chapter menus and the "Audio & Subtitles"
// pages. Never empty.
std::vector<DiscMenu> build(const MenuTemplate& look, const Project& project, const std::string& name,
                            ButtonStyleChoice layout, const std::string& background, bool extras);

// The columns on as many pages as the button limit and ten rows a column ask for, linked by
// arrows that wrap around. Never empty.
std::vector<DiscMenu> listMenuPages(const Project& project, const std::string& title, const DiscMenu& styleSource,
                                    const std::vector<Column>& columns, const UUID& back);
// The same pages, each dressed by `dress` (a look), with fewer rows a column when that is what
// it takes for every column's words to read between its heading and the navigation row at the
// smallest readable size. Never empty.
std::vector<DiscMenu> readableListPages(const Project& project, const std::string& title, const DiscMenu& styleSource,
                                        const std::vector<Column>& columns, const UUID& back,
                                        const std::function<void(DiscMenu&)>& dress);
// One menu holding all the columns, with a "◀ Back" button.
DiscMenu listMenu(const Project& project, const std::string& title, const DiscMenu& styleSource,
                  const std::vector<Column>& columns, const UUID& back);

void addPageArrows(DiscMenu& menu, const UUID& previous, const UUID& next, Size design);
// Scales the buttons into the band between the title and the navigation row, then shrinks them
// a little at a time (at most 12 times) while their highlights still crowd each other.
void fitBetweenTitleAndNav(DiscMenu& menu, Size design);
// The look's fonts, colours and highlight on a generated menu.
void apply(const MenuTemplate& look, DiscMenu& menu, Size design);

// ---- chapter menus

// A chapter menu is a menu whose chaptersFrom is set; nothing else (name, contents, place in the
// list) makes or unmakes one.
inline bool isChapterMenu(const DiscMenu& menu) { return menu.chaptersFrom.has_value(); }
// The chapter menus made from the menu, in menu-list order.
std::vector<DiscMenu> chapterMenusFrom(const Project& project, const UUID& parent);
// The videos, in media order, with chapter menus made from the menu; each once.
std::vector<UUID> videosWithChapterMenusFrom(const Project& project, const UUID& parent);
// Whether any menu shows the chapters of the title, whatever menu it was made from.
bool hasChapterMenu(const Project& project, const UUID& media);

// Videos of at least five minutes with at least one kept chapter mark, in media order.
std::vector<MediaItem> chapterMenuMedia(const Project& project);
// Videos of at least five minutes without a kept chapter mark, in media order.
std::vector<MediaItem> longVideosWithoutChapters(const Project& project);
// The chapter pages of the listed videos that qualify, in media order, in one ring of page
// arrows when there are two pages or more, in the look when one is given.
std::vector<DiscMenu> chapterMenus(const Project& project, const DiscMenu& parent, const std::vector<UUID>& media,
                                   const MenuTemplate* look);

} // namespace tamber::MenuTemplates
