/*
 * Turns model state into the sentences of the bottom bar. The functions change nothing and take
 * all they need as arguments, the current time included, so the same input gives the same words.
 * info summarises the selection through selectedSummary, which picks a builder for its kind, and
 * falls back to the project. tip goes by the window area first and, for the viewer, timeline and
 * inspector, by the selection too. An empty result means there is nothing to show.
 */
#include "ui/main/InfoBarLogic.h"

#include "model/Checked.h"
#include "model/FormatTime.h"
#include "model/Words.h"

#include <QStringList>

#include <cmath>

namespace tamber::ui::InfoBarLogic {

namespace {

const QString dot = QStringLiteral(" · ");

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
QString time(double seconds) { return text(formatTime(seconds)); }
QString number(long long n) { return QString::number(n); }
QString counted(long long n, std::string_view noun) { return text(plural(n, noun)); }
QString size(double w, double h) { return number(whole(w)) + u'×' + number(whole(h)); }

QString discWord(DiscFormat format) { return text(format.label()); }

QString standardWord(TVStandard standard) {
    switch (standard.value) {
    case TVStandard::pal: return QStringLiteral("PAL");
    case TVStandard::ntsc: return QStringLiteral("NTSC");
    case TVStandard::film: return QStringLiteral("Film");
    }
    // Reached only by a value outside the three cases, which then adds no word to the summary.
    return {};
}

// Also the text shown when the selection can't be described, so it relies on nothing but the
// project. The number of items and their total time share one part, joined by a comma instead of a
// dot.
QString projectSummary(const Project& p) {
    const Size design = p.designSize();
    return text(p.name) + dot + discWord(p.format) + " " + text(p.pictureShort()) + " " + standardWord(p.standard) +
           dot + "menus " + size(design.width, design.height) + dot + counted(qsizetype(p.media.size()), "item") +
           ", " + time(p.totalDuration()) + dot + counted(qsizetype(p.menus.size()), "menu");
}

// Builds a list of parts and joins them at the end, so optional parts such as "no sound" leave no
// stray separators. Name, chapters and end action are given for both kinds of item, while the
// middle differs.
QString mediaSummary(const Project& p, const MediaItem& item) {
    QStringList parts{text(item.name)};
    if (item.kind == MediaKind::slideshow) {
        // A slideshow item may lack its slideshow data, and then counts as 0 slides with a length
        // of 0.
        const size_t slides = item.slideshow ? item.slideshow->slides.size() : 0;
        const double length = item.slideshow ? item.slideshow->duration() : 0;
        parts << "slideshow" + dot + number(qsizetype(slides)) + " slides" + dot + time(length);
    } else {
        // The length given is what remains after trimming: with In at 10 s, Out at 70 s and a file
        // of 90 s it is the time for 60 s. The brackets with In, Out and the full duration are
        // added only for a trimmed item.
        QString kept = time(item.trimOut() - item.trimIn()) + " on the disc";
        if (item.isTrimmed())
            kept += " (In " + time(item.trimIn()) + ", Out " + time(item.trimOut()) + " of " +
                    time(item.info.duration) + ")";
        parts << kept;
        // The rate has two fixed decimals, so 25 reads "25.00 fps" and 29.97 stays distinct from
        // 30.
        parts << text(item.info.codec).toUpper() + " " + size(item.info.width, item.info.height) + " " +
                     QString::number(item.info.fps, 'f', 2) + " fps";
        if (item.info.audio.empty()) parts << QStringLiteral("no sound");
    }
    parts << counted(qsizetype(item.chapterTimes().size()), "chapter");
    parts << "then " + text(item.endAction.title(p));
    return parts.join(dot);
}

// Describes a single element in full and several by their number. The pointers it gathers point
// into the menu's own elements, so they hold only while the menu is unchanged.
QStringList elementParts(const Project& p, const DiscMenu& menu, const std::vector<UUID>& ids) {
    std::vector<const MenuElement*> found;
    for (const UUID& id : ids)
        for (const MenuElement& element : menu.elements)
            if (element.id == id) {
                // Ids that match no element are skipped, so the number is of elements found, not
                // ids selected: three ids with one gone give "2 elements selected".
                found.push_back(&element);
                break;
            }
    // This also catches an empty result, which reads "0 elements selected", so front() below has
    // an element to return.
    if (found.size() != 1) return {number(qsizetype(found.size())) + " elements selected"};
    const MenuElement& e = *found.front();
    const Rect& f = e.frame;
    QStringList parts{text(e.name) + ": " + size(f.width, f.height) + " at " + number(whole(f.x)) + ", " +
                      number(whole(f.y))};
    // The arrow part appears only when the menu has a button for this element.
    if (const MenuButton* button = menu.button(e.id)) parts << "button → " + text(button->target.title(p));
    return parts;
}

// Serves both a selected menu and selected elements; for elements, their own parts follow those of
// the menu.
QString menuSummary(const Project& p, const DiscMenu& menu, const Selection& selection) {
    QStringList parts{text(menu.name), counted(qsizetype(menu.buttons.size()), "button")};
    parts << (menu.isMotion() ? "motion menu, " + number(loopSeconds(menu.loopLength)) + " s loop"
                              : QStringLiteral("still menu"));
    // Being first is a matter of position in the project's list, so reordering the menus moves
    // this label. The empty check guards the access to index 0.
    if (!p.menus.empty() && p.menus[0].id == menu.id) parts << QStringLiteral("First Menu");
    // A timeout of zero or less is left out.
    if (menu.timeout > 0) parts << "times out after " + number(whole(menu.timeout)) + " s";
    if (selection.kind == Selection::Kind::elements) parts << elementParts(p, menu, selection.elements);
    return parts.join(dot);
}

QString photoshopSummary(const PhotoshopFile& file) {
    long long drops = 0;
    // A layer whose drop zone flag is unset counts as no drop area. This loop goes over all
    // layers, while the layer number below counts only the placeable ones.
    for (const PhotoshopLayer& layer : file.layers) drops += layer.dropZone.value_or(false) ? 1 : 0;
    QString line = text(file.name) + " · Photoshop " + size(file.width, file.height) + dot +
                   number(qsizetype(file.placeable().size())) + " layers";
    if (drops > 0) line += dot + counted(drops, "drop area");
    return line;
}

QString playlistSummary(const Project& p, const Playlist& playlist) {
    const auto items = p.items(playlist);
    double length = 0;
    // The total is the sum over the items the project returns for this playlist, the same list
    // that gives the count: two items of 60 s and 90 s give the time for 150 s.
    for (const MediaItem& item : items) length += item.duration();
    return text(playlist.name) + " · playlist of " + counted(qsizetype(items.size()), "item") + ", " + time(length) +
           " · then " + text(playlist.endAction.title(p));
}

// Gives no value both for an empty selection and for an id the project doesn't hold, such as one
// just removed. The caller needs no separate check for either.
std::optional<QString> selectedSummary(const Project& p, const Selection& selection) {
    using K = Selection::Kind;
    switch (selection.kind) {
    case K::media:
        if (const MediaItem* item = p.mediaItem(selection.id)) return mediaSummary(p, *item);
        return std::nullopt;
    case K::menu:
    // For selected elements the selection's id is that of their menu; the element ids are kept
    // beside it.
    case K::elements:
        if (const DiscMenu* menu = p.menu(selection.id)) return menuSummary(p, *menu, selection);
        return std::nullopt;
    case K::photoshop:
        if (const PhotoshopFile* file = p.psd(selection.id)) return photoshopSummary(*file);
        return std::nullopt;
    case K::playlist:
        if (const Playlist* playlist = p.playlist(selection.id)) return playlistSummary(p, *playlist);
        return std::nullopt;
    case K::none: return std::nullopt;
    }
    return std::nullopt;
}

bool selectedSlideshow(const std::optional<Project>& project, const Selection& selection) {
    if (!project) return false;
    const MediaItem* item = project->mediaItem(selection.mediaID());
    return item && item->kind == MediaKind::slideshow;
}

bool selectedMedia(const std::optional<Project>& project, const Selection& selection) {
    return project && project->mediaItem(selection.mediaID());
}

// The order of the tests narrows the cases: menu, slideshow, no media found, and at last other
// media. A slideshow passes selectedMedia as well, so it must be caught before the last return,
// which speaks of trimming.
QString viewerTip(const std::optional<Project>& project, const Selection& selection) {
    if (selection.menuID())
        return QStringLiteral(
            "Click to select, Shift- or Ctrl-click to add · drag to move (Alt: no snapping), drag a corner to "
            "resize · double-click words to edit · arrows nudge (Shift ×10) · Ctrl+C Ctrl+V copy and paste, "
            "Ctrl+D duplicate · drop Media here for a preview button, or into a dashed drop area.");
    if (selectedSlideshow(project, selection))
        return QStringLiteral("The slideshow plays as it will on the disc · Space plays and pauses · scrub on the "
                              "Timeline.");
    if (!selectedMedia(project, selection))
        return QStringLiteral("Select Media to play it, or a menu to arrange it · with nothing selected the Viewer "
                              "shows the First Menu.");
    return QStringLiteral("Space plays and pauses · the playhead follows the Timeline · only the part between [ and "
                          "] goes on the disc.");
}

// The last tip covers more than a selected video: it is also given for a menu or for no selection.
QString timelineTip(const std::optional<Project>& project, const Selection& selection) {
    if (selection.playlistID())
        return QStringLiteral("The playlist plays left to right · drag Media rows here, or use Add · ◀ ▶ move an "
                              "item · × takes it out (the Media stays in the Project).");
    if (selectedSlideshow(project, selection))
        return QStringLiteral("Every slide is a chapter · change slide lengths and transitions in the Inspector · "
                              "click a flag to jump to that slide.");
    return QStringLiteral("Drag [ and ] to set where the video starts and ends on the disc (I / O set them at the "
                          "playhead) · M adds a chapter at the playhead · drag a flag to move it · double-click the "
                          "strip to add one.");
}

QString inspectorTip(const std::optional<Project>& project, const Selection& selection) {
    using K = Selection::Kind;
    switch (selection.kind) {
    case K::media:
        // If the item can't be found, or no project is open, selectedSlideshow is false and the
        // general media tip is used.
        if (selectedSlideshow(project, selection))
            return QStringLiteral("Set slide length, transitions, Ken Burns and music · reorder or remove slides · "
                                  "End Action is what happens after it plays.");
        return QStringLiteral("End Action is what happens after it plays · name the chapters here · the In and Out "
                              "points are set on the Timeline.");
    case K::menu:
        return QStringLiteral("Change the background (picture or a video up to 30 s), highlight colours, default "
                              "button and timeout · Photoshop menus: tick On to show a layer, Button to make it a "
                              "button.");
    case K::elements:
        return QStringLiteral("Make Button joins the selected elements into one button · set its Action, words, "
                              "font, size and colour · a preview window can play its video in the menu.");
    case K::photoshop:
        return QStringLiteral("Make Menu builds a menu from this file: the bottom layer is the background · open "
                              "the menu to choose which layers show and which are buttons.");
    case K::playlist:
        return QStringLiteral("Name the playlist and choose what happens after it · its items are on the Timeline "
                              "· a menu button plays it (choose it as the button's Action).");
    case K::none:
        return QStringLiteral("Project settings: disc size, picture shape, sound and quality · Fit to disc picks "
                              "the best quality that fills the disc · First Play is what starts when the disc goes "
                              "in.");
    }
    return {};
}

} // namespace

bool statusShowing(const std::string& status, TimePoint setAt, TimePoint now) {
    // The comparison is strict, so a status exactly statusShown old is over. If the clock is set
    // back the age is negative, and the status stays until the clock catches up.
    return !status.empty() && now - setAt < statusShown;
}

// A count of 3 gives "Importing 3…". Below 1 the text is empty, which InfoBar takes as the sign to
// draw no spinner.
QString importing(int count) { return count >= 1 ? "Importing " + number(count) + u'…' : QString(); }

QString folder(const std::optional<std::filesystem::path>& projectFile) {
    // Without a project file the result is empty, which clears the bar's tooltip.
    return projectFile ? QString::fromStdString(projectFile->parent_path().string()) : QString();
}

QString info(const std::optional<Project>& project, const Selection& selection) {
    if (!project) return {};
    // The fallback covers no selection as well as a selected id that is no longer found, so an
    // open project has a summary either way.
    return selectedSummary(*project, selection).value_or(projectSummary(*project));
}

QString tip(InfoArea area, const std::optional<Project>& project, const Selection& selection) {
    switch (area) {
    case InfoArea::toolbar:
        return QStringLiteral("Import Media adds videos and Photoshop files, and pictures become a slideshow · "
                              "Preview Disc plays the disc as a player would · Build Disc burns it or makes a disc "
                              "image.");
    case InfoArea::media:
        return QStringLiteral("Drag files in to add them · drag a row up or down to change the disc order · drag a "
                              "row onto a menu in the Viewer for a moving preview button · right-click for First "
                              "Play or Remove · double-click a Photoshop file to make a menu.");
    case InfoArea::menus:
        return QStringLiteral("Click a menu to edit it in the Viewer · the top menu is the First Menu (drag to "
                              "reorder) · right-click to Duplicate, Make First Play or Delete · + makes a new menu.");
    case InfoArea::viewer:
    // With the pointer over no known area the viewer's tip is used, so the bar still has advice
    // that suits the selection.
    case InfoArea::none: return viewerTip(project, selection);
    case InfoArea::timeline: return timelineTip(project, selection);
    case InfoArea::inspector: return inspectorTip(project, selection);
    }
    return {};
}

long long loopSeconds(double loopLength) {
    // NaN needs its own test because comparing it with 30 is false. It gives 30, as does a length
    // of 45, while 12 goes on to whole.
    if (std::isnan(loopLength) || loopLength > 30) return 30;
    return whole(loopLength);
}

// Converting a NaN or an out-of-range double with a plain cast is undefined in C++, so sizes,
// positions and seconds written as whole numbers pass through here.
long long whole(double value) { return checkedInt<long long>(value, 0); }

} // namespace tamber::ui::InfoBarLogic
