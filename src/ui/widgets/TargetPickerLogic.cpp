/*
 * Builds the list of play targets a project offers, as a tree of choices, submenus and dividers
 * with no widget involved. The list runs from general commands through stream choices to menus,
 * playlists and media, and the options and disc format decide which of the first two groups
 * appear. Each choice carries its finished PlayTarget, so the caller needs no lookup by title.
 * Indexes are zero-based in the targets and one-based in the titles.
 */
#include "ui/widgets/TargetPickerLogic.h"

#include "model/FormatTime.h"

#include <cmath>

namespace tamber::ui::TargetPickerLogic {

namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

std::vector<Item> soundItems(const Project& project) {
    std::vector<Item> list;
    for (int n = 0; n < project.maxSoundTracks(); ++n)
        list.push_back(Item::choice("Sound " + QString::number(n + 1) + ": " + text(project.soundTrackName(n)),
                                    PlayTarget::sound(n)));
    return list;
}

std::vector<Item> subtitleItems(const Project& project) {
    // Off is the choice with index -1; real subtitle streams start at 0.
    std::vector<Item> list{Item::choice(QStringLiteral("Subtitles Off"), PlayTarget::subtitles(-1))};
    for (int n = 0; n < project.maxSubtitles(); ++n)
        list.push_back(Item::choice("Subtitles " + QString::number(n + 1) + ": " + text(project.subtitleName(n)),
                                    PlayTarget::subtitles(n)));
    return list;
}

Item mediaEntry(const MediaItem& item) {
    const QString name = "Play: " + text(item.name);
    const std::vector<double> starts = item.chapterTimes();
    // With no start times or a single one there is nothing to choose between, so the item is a
    // plain choice without a submenu.
    if (starts.size() <= 1) return Item::choice(name, PlayTarget::media(item.id));
    std::vector<Item> list{Item::choice(QStringLiteral("From the start"), PlayTarget::media(item.id))};
    // Index 0 is skipped because "From the start" stands for it. Starts of 0, 60 and 125 give that
    // entry and then chapters 1 and 2, which are labelled 2 and 3 when they have no name.
    for (size_t k = 1; k < starts.size(); ++k)
        list.push_back(Item::choice(chapterLabel(item, int(k), starts[k]) + " (" + text(formatTime(starts[k])) + ")",
                                    PlayTarget::chapter(item.id, int(k))));
    return Item::submenu(name, std::move(list));
}

} // namespace

QString chapterLabel(const MediaItem& item, int k, double start) {
    const QString numbered = QString::number(k + 1);
    // Slides are always numbered; chapter names are not looked up for a slideshow.
    if (item.kind == MediaKind::slideshow) return "Slide " + numbered;
    // Chapter times are stored in the file's time, the starts count from the In point.
    const double inFile = start + item.trimIn();
    for (const Chapter& chapter : item.chapters) {
        // Times are matched within a hundredth of a second, since the sum may not equal the stored
        // time exactly. With an In point of 10 and a start of 20, a chapter stored at 30.005
        // matches and one at 30.02 does not.
        if (std::abs(chapter.time - inFile) >= 0.01) continue;
        // A matching chapter without a name ends the search, and the numbered label is used.
        if (chapter.name.empty()) break;
        return text(chapter.name);
    }
    return "Chapter " + numbered;
}

std::vector<Item> items(const Project& project, const Options& options) {
    std::vector<Item> list;
    if (options.allowRelative) {
        list.push_back(Item::choice(QStringLiteral("Return to Last Menu"), PlayTarget::lastMenu()));
        list.push_back(Item::choice(QStringLiteral("Play Next Media"), PlayTarget::nextMedia()));
    }
    list.push_back(Item::choice(QStringLiteral("Play All"), PlayTarget::playAll()));
    // The VCD format rules out Resume and both stream submenus even when the options allow them.
    const bool streams = options.allowStreams && project.format != DiscFormat::vcd;
    if (streams) list.push_back(Item::choice(QStringLiteral("Resume"), PlayTarget::resume()));
    if (options.allowStop) list.push_back(Item::choice(QStringLiteral("Stop"), PlayTarget::stop()));

    // One sound track leaves nothing to choose, so two are needed. One subtitle stream is enough,
    // because it can also be switched off.
    const bool sound = project.maxSoundTracks() >= 2, subtitles = project.maxSubtitles() >= 1;
    if (streams && (sound || subtitles)) {
        list.push_back(Item::divider());
        if (sound) list.push_back(Item::submenu(QStringLiteral("Choose Sound Track"), soundItems(project)));
        if (subtitles) list.push_back(Item::submenu(QStringLiteral("Choose Subtitles"), subtitleItems(project)));
    }
    if (!project.menus.empty()) {
        list.push_back(Item::divider());
        for (const DiscMenu& menu : project.menus)
            list.push_back(Item::choice("Menu: " + text(menu.name), PlayTarget::menu(menu.id)));
    }
    if (!project.playlists.empty()) {
        list.push_back(Item::divider());
        for (const Playlist& playlist : project.playlists) {
            // Leaves out the one playlist the caller named, compared by id, so another with the
            // same name is still offered.
            if (options.excludePlaylist && playlist.id == *options.excludePlaylist) continue;
            QString title = "Playlist: " + text(playlist.name);
            // An empty playlist can still be chosen; its title just says so.
            if (project.items(playlist).empty()) title += " (empty)";
            list.push_back(Item::choice(title, PlayTarget::playlist(playlist.id)));
        }
    }
    if (!project.media.empty()) {
        list.push_back(Item::divider());
        for (const MediaItem& item : project.media) list.push_back(mediaEntry(item));
    }
    return list;
}

} // namespace tamber::ui::TargetPickerLogic
