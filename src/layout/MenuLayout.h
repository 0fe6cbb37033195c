#pragma once
// Menus that lay themselves out: the main-menu pages that list the project's titles, the chapter
// pages of one title, and the navigation row at the foot of a generated menu. Every operation is
// a plain computation on values (the only lasting effect is a video frame left in the shared
// picture cache); geometry is in the project's design units, y downwards.
#include "layout/ButtonStyleChoice.h"
#include "model/Project.h"

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamber::MenuLayout {

// ---- main-menu pages

// The first page laid out as a main menu over one or more pages: an optional title, one button
// per title in the chosen style (8 text or 6 picture buttons a page), "Play All", and the page
// links in the navigation row. Never empty; the first page comes first.
std::vector<DiscMenu> build(const DiscMenu& menu, const Project& project, ButtonStyleChoice style,
                            const std::optional<std::string>& title);

// The titles' buttons of a generated page (a main menu's, a chapter page, a list page) laid out
// once more so that the page looks finished with the fonts drawn here and its own highlight mark:
// each title's words get a frame that holds them, text rows stand far enough apart that two
// marks never meet (smaller words when the page is full; a list's columns stay columns under
// their headings), and the buttons with their marks keep clear of the title, the navigation row
// and the sides of the action-safe area. The navigation row and the title stay where they are;
// page arrows move in only as far as keeps their marks inside the safe area.
void finishTitleButtons(DiscMenu& page, Size design);
// Whether a page's word buttons that stand in columns under their headings (a list page's) fit
// between the headings and the navigation row at the smallest readable size; true for any other
// page.
bool columnsReadable(const DiscMenu& page, Size design);

// `count` 16:9 picture rectangles, in reading order, in rows of at most three centred in the
// area, each with room for a caption of captionHeight under it. With a reference count the
// cells take the size they would have on a page of that many.
std::vector<Rect> previewGrid(int count, const Rect& area, double captionHeight, Size design,
                              std::optional<int> like = std::nullopt);

// ---- chapter pages

// The text styles a menu already uses for its title, its title buttons and its navigation row.
struct Styles {
    std::optional<TextStyle> title, button, nav;
};
Styles styles(const DiscMenu& menu);

// What the chapter pages are drawn on, and how long a moving backdrop loops.
struct Backdrop {
    MenuBackground background;
    std::vector<MenuElement> layers;
    std::optional<double> loop;
};
Backdrop chapterBackdrop(const MediaItem& title, const DiscMenu& from, const Project& project);

// The style with its words and size replaced and centred; the standard white style without one.
TextStyle styled(const std::optional<TextStyle>& style, const std::string& text, double size);

// The chapter pages of one title in the look of the menu they are made from: at most nine
// chapters a page, spread evenly, each page with a "◀ Back" button to that menu.
std::vector<DiscMenu> chapterMenus(const MediaItem& title, const DiscMenu& from, const Project& project);

// ---- the navigation row

// The positions of the row's elements in the menu's elements, in button order.
std::vector<int> navElements(const DiscMenu& menu, Size design);
// Where a row element sorts: -1 "◀ Back", 0 other "◀…", 2 "…▶", 1 the rest.
int rank(const MenuElement& element);
// Gives the row one look and spreads it across the layout box at the row's height.
void layoutNavRow(DiscMenu& menu, Size design);
// Appends a text button to the row and lays the row out again.
void addNavButton(DiscMenu& menu, const std::string& label, const PlayTarget& target, Size design);
// The y of the row's centre: the middle of a bar painted across the lower part of the
// background picture, or 0.86 of the height.
double navCentre(const MenuBackground& background, Size design);
// The picture a background shows near its start, at most 320 pixels wide, from the shared picture
// cache; null for a colour or a picture that cannot be had. A video's frame is grabbed on a miss, so
// the first call for a video belongs on a worker.
QImage backgroundPicture(const MenuBackground& background);

// A bar across the lower half of a picture, as fractions of its height.
struct Bar {
    double top = 0, bottom = 0;
};
std::optional<Bar> bar(const QImage& picture);
// The longer side of the pictures the navigation row's placement reads.
inline constexpr int thumbnailSize = 320;
// A picture file read with its longer side at most `thumbnailSize`, from the shared picture cache;
// null when it cannot be read.
QImage thumbnail(const std::filesystem::path& file);

} // namespace tamber::MenuLayout
