// The read-only questions the rest of the system asks of a project. None fails; identifiers that
// name nothing are absorbed (look-ups answer none, labels say "(missing)").
#include "model/Project.h"

#include <algorithm>

namespace tamber {

// The name is read for the disc label before it is moved into the project, so these two steps
// cannot be swapped. The film standard is accepted for Blu-ray only and becomes NTSC elsewhere.
// The progressive flag is tested against that corrected standard, not the one passed in.
Project Project::newProject(std::string name, DiscFormat format, TVStandard standard, bool progressive) {
    Project p;
    p.discLabel = cleanLabel(name);
    p.name = std::move(name);
    p.format = format;
    p.standard = !format.isBluray() && standard == TVStandard::film ? TVStandard::ntsc : standard;
    p.discSize = format.sizes().front();
    p.hdProgressive = progressive && p.standard.hasProgressiveChoice(format);
    return p;
}

// ---- disc settings

PictureChoice Project::pictureChoice() const {
    // The same film fallback as in newProject, worked out again from the current fields because
    // format and standard may have changed since. The stored values stay as they are; only the
    // answer is corrected.
    TVStandard effective = !format.isBluray() && standard == TVStandard::film ? TVStandard::ntsc : standard;
    bool progressive = hdProgressive && effective.hasProgressiveChoice(format);
    return {effective, progressive};
}

std::string Project::pictureShort() const {
    PictureChoice choice = pictureChoice();
    return choice.standard.pictureShort(format, choice.progressive);
}

std::int64_t Project::muxRate() const { return format.maxMuxRate(discSize); }

int Project::maxButtons() const {
    // Blu-ray is settled first because its limit ignores the project's aspect. A wide DVD menu
    // gets 18, half the usual 36.
    if (format.isBluray()) return 32;
    if (format == DiscFormat::dvd && aspect == AspectRatio::wide) return 18;
    return 36;
}

Size Project::designSize() const {
    // Blu-ray counts as wide whatever the aspect says; of the other formats only a DVD set to wide
    // does.
    bool wide = format.isBluray() || (format == DiscFormat::dvd && aspect == AspectRatio::wide);
    return format.designSize(standard, wide);
}

// ---- look-ups

namespace {

// A linear search that gives the first record with the identifier, or null when the identifier is
// absent or unknown. The pointer leads into the list's own storage, so it must not be kept across
// a change to that list.
template <class List>
auto findByID(const List& list, const std::optional<UUID>& id) -> decltype(&list[0]) {
    if (!id) return nullptr;
    for (const auto& record : list)
        if (record.id == *id) return &record;
    return nullptr;
}

} // namespace

const DiscMenu* Project::menu(const std::optional<UUID>& id) const { return findByID(menus, id); }
const MediaItem* Project::mediaItem(const std::optional<UUID>& id) const { return findByID(media, id); }
const Playlist* Project::playlist(const std::optional<UUID>& id) const { return findByID(playlists, id); }

const PhotoshopFile* Project::psd(const std::optional<UUID>& id) const {
    // The Photoshop list is itself optional, so a project without one answers null before any
    // search.
    return photoshop ? findByID(*photoshop, id) : nullptr;
}

std::vector<MediaItem> Project::items(const Playlist& of) const {
    std::vector<MediaItem> list;
    // Playlist order is kept and an identifier listed twice gives two copies; one that names no
    // media item is skipped, so the result may be shorter than the playlist.
    for (const UUID& id : of.items)
        if (const MediaItem* item = mediaItem(id)) list.push_back(*item);
    return list;
}

// ---- what the disc uses

std::unordered_set<UUID> Project::usedMediaIDs() const {
    // Without menus every item counts as used, and First Play and the end actions are not
    // consulted.
    std::unordered_set<UUID> all;
    for (const MediaItem& item : media) all.insert(item.id);
    if (menus.empty()) return all;

    // 1. Everything that can start a title: First Play, every menu's buttons, counted time-outs
    //    and previews, and every playlist's items and end action.
    std::vector<PlayTarget> work{firstPlay};
    for (const DiscMenu& m : menus) {
        for (const MenuButton& b : m.buttons) work.push_back(b.target);
        // A time-out of zero or less never fires, so its target does not make a title used.
        if (m.timeout > 0) work.push_back(m.timeoutTarget);
        for (const MenuElement& e : m.elements)
            if (const auto* preview = e.kind.asPreview()) work.push_back(PlayTarget::media(preview->media));
    }
    for (const Playlist& p : playlists) {
        for (const UUID& id : p.items) work.push_back(PlayTarget::media(id));
        work.push_back(p.endAction);
    }

    // 2. Walk them, following the end actions of titles reached for the first time.
    std::unordered_set<UUID> used;
    while (!work.empty()) {
        PlayTarget t = work.back();
        work.pop_back();
        // One reachable Play All, even as the end action of a title, makes the whole media list
        // used, so the walk can stop.
        if (t.is(PlayTarget::Kind::playAll)) return all;
        // Menu and playlist targets need no following, because the contents of all menus and
        // playlists were queued at the start.
        if (!t.is(PlayTarget::Kind::media) && !t.is(PlayTarget::Kind::chapter)) continue;
        // Marking the title before following its end action ends loops: if A leads to B and B back
        // to A, the second visit to A stops here. Identifiers that name no media also enter the
        // set, so its size is no count of used items.
        if (!used.insert(t.id).second) continue;
        auto at = std::find_if(media.begin(), media.end(), [&](const MediaItem& m) { return m.id == t.id; });
        if (at == media.end()) continue;
        // Play Next Media means the neighbour in the media list, and the last item has none. With
        // items A, B, C, First Play on A, A going on to the next and B stopping, the result is A
        // and B.
        if (!at->endAction.is(PlayTarget::Kind::nextMedia)) {
            work.push_back(at->endAction);
        } else if (at + 1 != media.end()) {
            work.push_back(PlayTarget::media((at + 1)->id));
        }
    }
    return used;
}

std::vector<MediaItem> Project::unusedMedia() const {
    auto used = usedMediaIDs();
    std::vector<MediaItem> list;
    for (const MediaItem& item : media)
        if (!used.contains(item.id)) list.push_back(item);
    return list;
}

Project Project::forDisc() const {
    auto used = usedMediaIDs();
    // Tested item by item rather than by comparing sizes, since the used set may hold identifiers
    // of items that no longer exist.
    bool all = std::all_of(media.begin(), media.end(), [&](const MediaItem& m) { return used.contains(m.id); });
    Project copy = *this;
    if (all) return copy; // keeps the shared storage, so the copy compares equal at once
    std::vector<MediaItem> kept;
    for (const MediaItem& item : media)
        if (used.contains(item.id)) kept.push_back(item);
    copy.media = std::move(kept);
    return copy;
}

Project Project::forTitle(const MediaItem& item) const {
    Project copy = *this;
    // Only a DVD lets a title differ from the project in shape and sound; other formats get the
    // plain copy.
    if (format != DiscFormat::dvd) return copy;
    if (item.shape) copy.aspect = *item.shape;
    if (item.soundFormat) copy.audio = *item.soundFormat;
    return copy;
}

namespace {

// What a DVD title set's attributes say of each stream number: language and kind (commentary
// for sound, forced for subtitles). The coding is the set's sound format, already in the key.
struct StreamLabels {
    // The flag is true for commentary here and for forced in the list below; the position in each
    // list is the stream number.
    std::vector<std::pair<std::string, bool>> sounds;
    std::vector<std::pair<std::string, bool>> subtitles;
};

// A video's own streams by number; a slideshow has no language and fits anywhere.
StreamLabels streamLabels(const MediaItem& item) {
    StreamLabels labels;
    if (item.kind != MediaKind::video) return labels;
    // The video's own sound is stream 0, English when no language is set, so the first added sound
    // track becomes stream 1.
    labels.sounds.emplace_back(item.language.value_or("en"), false);
    for (const SoundTrack& t : item.soundTracks) labels.sounds.emplace_back(t.language, t.commentary);
    for (const SubtitleTrack& t : item.subtitles) labels.subtitles.emplace_back(t.language, t.forced);
    return labels;
}

// Two lists agree where both have a stream.
bool agree(const std::vector<std::pair<std::string, bool>>& a, const std::vector<std::pair<std::string, bool>>& b) {
    // Only the shared length is compared, so an empty list agrees with anything: en, fr agrees
    // with en but not with en, de. The limit also keeps std::equal from reading past the end of
    // the shorter list.
    const std::size_t n = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin());
}

// Appends only the streams beyond the current length. The caller has already checked that the
// shared ones agree, so nothing is overwritten.
void widen(std::vector<std::pair<std::string, bool>>& into, const std::vector<std::pair<std::string, bool>>& from) {
    for (std::size_t i = into.size(); i < from.size(); ++i) into.push_back(from[i]);
}

} // namespace

// Each title, in media order, joins the first set it fits, and the inner lists hold indexes into
// media. With equal shape and sound, titles with sounds en; en, fr; en, de; and de give {0, 1},
// {2}, {3}: the second widens the first set to en, fr, which the third then contradicts at stream
// 1.
std::vector<std::vector<int>> Project::titleSets() const {
    // The picture shape and sound format place a title; within those, a title whose streams the
    // set's attributes would label wrongly (another language or kind under the same stream
    // number) goes on to the next set of that shape and sound, or one of its own.
    struct Group {
        std::pair<bool, bool> key; // (standard shape, lpcm)
        StreamLabels labels;
        std::vector<int> media;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < media.size(); ++i) {
        const bool dvd = format == DiscFormat::dvd;
        // Outside DVD the title's own shape and sound are ignored and its labels left empty, so
        // all titles share one key and land in a single set.
        AspectRatio shape = dvd && media[i].shape ? *media[i].shape : aspect;
        AudioChoice sound = dvd && media[i].soundFormat ? *media[i].soundFormat : audio;
        std::pair key{shape == AspectRatio::standard, sound == AudioChoice::lpcm};
        const StreamLabels own = dvd ? streamLabels(media[i]) : StreamLabels{};
        auto fits = [&](const Group& g) {
            return g.key == key && agree(g.labels.sounds, own.sounds) && agree(g.labels.subtitles, own.subtitles);
        };
        auto group = std::find_if(groups.begin(), groups.end(), fits);
        // A new set starts without labels; the widening below fills in those of its first title.
        if (group == groups.end()) group = groups.insert(groups.end(), Group{key, {}, {}});
        widen(group->labels.sounds, own.sounds);
        widen(group->labels.subtitles, own.subtitles);
        group->media.push_back(int(i));
    }
    std::vector<std::vector<int>> sets;
    for (Group& g : groups) sets.push_back(std::move(g.media));
    // A project without media still gets one set, an empty one.
    if (sets.empty()) sets.emplace_back();
    return sets;
}

double Project::totalDuration() const {
    double sum = 0;
    for (const MediaItem& item : media) sum += item.duration();
    return sum;
}

// ---- streams

int Project::maxSoundTracks() const {
    size_t most = 0;
    for (const MediaItem& item : media)
        if (item.kind == MediaKind::video) most = std::max(most, item.soundTracks.size());
    // The 1 is the video's own sound, so the answer is 1 even when there is no video.
    return 1 + int(most);
}

int Project::maxSubtitles() const {
    size_t most = 0;
    for (const MediaItem& item : media)
        if (item.kind == MediaKind::video) most = std::max(most, item.subtitles.size());
    return int(most);
}

std::string Project::soundTrackName(int stream) const {
    // Stream 0 is the own sound of the first video; without a video the first known language
    // stands in. From 1 up, stream n is entry n - 1 of the added tracks, taken from the first
    // video that has that many.
    if (stream <= 0) {
        for (const MediaItem& item : media)
            if (item.kind == MediaKind::video) return Language::find(item.language).name;
        return Language::all().front().name;
    }
    for (const MediaItem& item : media) {
        if (item.kind != MediaKind::video || item.soundTracks.size() < size_t(stream)) continue;
        const SoundTrack& track = item.soundTracks[size_t(stream) - 1];
        return track.lang().name + (track.commentary ? " commentary" : "");
    }
    return "(no video has it)";
}

std::string Project::subtitleName(int stream) const {
    // Subtitles have no built-in stream, so the number indexes the list directly. The sign is
    // tested first because a negative number would turn into a huge size_t.
    if (stream >= 0)
        for (const MediaItem& item : media)
            if (item.kind == MediaKind::video && item.subtitles.size() > size_t(stream))
                return item.subtitles[size_t(stream)].lang().name;
    return "(no video has them)";
}

// ---- labels

std::string PlayTarget::title(const Project& in) const {
    auto nameOr = [](const auto* record) { return record ? record->name : std::string("(missing)"); };
    switch (kind) {
    case Kind::menu: return "Menu: " + nameOr(in.menu(id));
    case Kind::media: return "Play: " + nameOr(in.mediaItem(id));
    // Numbers are stored from 0 and shown from 1; widening to 64 bits before adding 1 keeps the
    // largest int from overflowing.
    case Kind::chapter: return "Chapter " + std::to_string(std::int64_t(number) + 1) + " of " + nameOr(in.mediaItem(id));
    case Kind::playlist: return "Playlist: " + nameOr(in.playlist(id));
    case Kind::sound: return "Sound " + std::to_string(std::int64_t(number) + 1) + ": " + in.soundTrackName(number);
    case Kind::subtitles:
        if (number < 0) return "Subtitles Off";
        return "Subtitles " + std::to_string(std::int64_t(number) + 1) + ": " + in.subtitleName(number);
    case Kind::firstMenu: return "First Menu";
    case Kind::playAll: return "Play All";
    case Kind::nextMedia: return "Play Next Media";
    case Kind::lastMenu: return "Return to Last Menu";
    case Kind::stop: return "Stop";
    case Kind::resume: return "Resume";
    }
    // Reached only when kind holds none of the listed values.
    return "";
}

} // namespace tamber
