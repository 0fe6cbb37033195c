#pragma once
// The whole project as one value: the disc settings, the titles, menus, Photoshop documents and
// playlists, and what plays first. The editor decides whether an edit changed anything by
// comparing whole projects, and keeps many of them as undo snapshots: the big lists share their
// storage between copies (CowList), so copying and comparing cost little when little changed.
#include "model/DiscSettings.h"
#include "model/Media.h"
#include "model/Menu.h"
#include "model/Photoshop.h"
#include "model/PlayTarget.h"
#include "model/Record.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tamber {

struct Project {
    int version = 1; // written, never consulted when reading
    std::string name;
    DiscFormat format = DiscFormat::dvd;
    TVStandard standard = TVStandard::pal;
    AspectRatio aspect = AspectRatio::wide;
    DiscSize discSize = DiscSize::dvd5;
    HDCodec hdCodec = HDCodec::h264;
    AudioChoice audio = AudioChoice::ac3;
    std::optional<std::int64_t> videoBitrate; // bit/s; none: fitted to the disc
    CowList<MediaItem> media;                 // the titles, in the user's order
    std::optional<CowList<PhotoshopFile>> photoshop;
    CowList<DiscMenu> menus; // the first is the main menu
    CowList<Playlist> playlists;
    PlayTarget firstPlay = PlayTarget::firstMenu();
    bool popUpMenu = true;
    bool hdProgressive = false;
    bool autosave = false;
    bool collectMedia = false;
    bool twoPass = true;
    std::string discLabel = "TAMBER"; // always in the form cleanLabel gives

    // ---- creating and labelling

    // A new project as the editor makes it: film becomes ntsc off the Blu-ray family, the first
    // disc size of the format, progressive only where the format and standard offer it.
    static Project newProject(std::string name, DiscFormat format, TVStandard standard, bool progressive);
    // A disc volume label: upper case, A-Z and 0-9 kept, everything else "_", at most 32
    // characters, "TAMBER" when empty.
    static std::string cleanLabel(std::string_view name);

    // ---- the project file

    // Decodes a project file strictly, or, failing that, with the missing keys filled from the
    // default tables; then repairs drop zones and tidies links. Throws DecodeError.
    static Project load(std::string_view bytes);

    // ---- disc settings

    PictureChoice pictureChoice() const;
    std::string pictureShort() const;
    std::int64_t muxRate() const;
    int maxButtons() const;
    Size designSize() const;

    // ---- look-ups (the first record with the id; null when absent or unknown)

    const DiscMenu* menu(const std::optional<UUID>& id) const;
    const MediaItem* mediaItem(const std::optional<UUID>& id) const;
    const Playlist* playlist(const std::optional<UUID>& id) const;
    const PhotoshopFile* psd(const std::optional<UUID>& id) const;
    // The playlist's titles in play order; ids that name no title are skipped.
    std::vector<MediaItem> items(const Playlist& of) const;

    // ---- what the disc uses

    std::unordered_set<UUID> usedMediaIDs() const;
    std::vector<MediaItem> unusedMedia() const;
    // The project without the titles nothing on the disc reaches: the copy every build works on.
    Project forDisc() const;
    // The project as one title sees it: on DVD its own shape and sound coding where it sets them.
    Project forTitle(const MediaItem& item) const;
    // DVD title sets as lists of positions in media; one empty group when there is no media.
    std::vector<std::vector<int>> titleSets() const;
    double totalDuration() const;

    // ---- streams a play target can choose

    int maxSoundTracks() const;
    int maxSubtitles() const;
    std::string soundTrackName(int stream) const;
    std::string subtitleName(int stream) const;

    // ---- repairs

    // Tidies every menu's buttons, drops playlist entries naming no title, and replaces First
    // Play, end-action and time-out targets that name a missing menu, title or playlist.
    void tidyLinks();
    // Replaces every First Play, end-action and time-out target for which gone is true.
    void forget(const std::function<bool(const PlayTarget&)>& gone);
    // Clears the drop-zone flag of Photoshop layers too small, too big or outside the design.
    void repairDropZones();

    // ---- paths and sizes

    // Passes every stored file path through the transform, in a fixed order.
    void mapPaths(const std::function<std::string(const std::string&)>& transform);
    // Replaces exactly the stored paths found in the table.
    void mapPaths(const std::unordered_map<std::string, std::string>& table);
    // After the project folder moved: re-roots missing paths under the folder; returns how many.
    int relink(const std::filesystem::path& folder);
    // Refits every menu and Photoshop layer from one design size to another.
    void rescaleMenus(Size from, Size to);
    // Makes the project one for another disc kind and picture: film off the Blu-ray family
    // becomes ntsc, the kind's first disc size, a fitted bit rate, menus rescaled, slideshows
    // framed for the new picture. Without a progressive choice the old one stays.
    void convert(DiscFormat to, TVStandard standard, std::optional<bool> progressive);

    static constexpr auto fields() {
        return std::tuple{field("version", &Project::version),
                          field("name", &Project::name),
                          field("format", &Project::format),
                          field("standard", &Project::standard),
                          field("aspect", &Project::aspect),
                          field("discSize", &Project::discSize),
                          field("hdCodec", &Project::hdCodec),
                          field("audio", &Project::audio),
                          field("videoBitrate", &Project::videoBitrate),
                          field("media", &Project::media),
                          field("photoshop", &Project::photoshop),
                          field("menus", &Project::menus),
                          field("playlists", &Project::playlists),
                          field("firstPlay", &Project::firstPlay),
                          field("popUpMenu", &Project::popUpMenu),
                          field("hdProgressive", &Project::hdProgressive),
                          field("autosave", &Project::autosave),
                          field("collectMedia", &Project::collectMedia),
                          field("twoPass", &Project::twoPass),
                          field("discLabel", &Project::discLabel)};
    }
    friend bool operator==(const Project& a, const Project& b) { return recordsEqual(a, b); }
};

} // namespace tamber
