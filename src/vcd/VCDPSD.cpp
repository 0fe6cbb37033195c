/*
 * Lays out a Video CD's play sequence, with a descriptor for each menu, video, targeted chapter
 * and non-empty playlist, one that plays everything and one that ends, and the table that leads
 * from list ids to them. The constructor settles the descriptors' order and ids once; sizes,
 * offsets, bytes and table all derive from that order, so they agree only while the computed sizes
 * match what is written. Project targets pass through one resolver, which has a fallback for those
 * that lead nowhere.
 */
#include "vcd/VCDPSD.h"

#include "model/Checked.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tamber::VCDAuthor {

namespace {

using Kind = PSD::Kind;

constexpr int mostSelections = 99;
constexpr int mostPlaylistItems = 30;
constexpr int noList = 0xFFFF;
// Together with the unused word for id 0 this makes 32768 words, or 65536 bytes: exactly the 32
// sectors of LOT.VCD.
constexpr int lotWords = 32767;

// The item's position in the project, which the kinds use as their index; -1 when the id is not
// there.
int mediaIndex(const Project& project, const UUID& id) {
    for (size_t i = 0; i < project.media.size(); ++i)
        if (project.media[i].id == id) return int(i);
    return -1;
}

int menuIndex(const Project& project, const UUID& id) {
    for (size_t i = 0; i < project.menus.size(); ++i)
        if (project.menus[i].id == id) return int(i);
    return -1;
}

int playlistIndex(const Project& project, const UUID& id) {
    for (size_t i = 0; i < project.playlists.size(); ++i)
        if (project.playlists[i].id == id) return int(i);
    return -1;
}

// Where a target leads when what it names is gone. Each of the three results has a descriptor
// whenever it is chosen, so the offset lookup finds it.
Kind fallback(const Project& project) {
    if (!project.menus.empty()) return Kind::menu(0);
    if (!project.media.empty()) return Kind::title(0);
    return Kind::end();
}

int selections(const DiscMenu& menu) { return std::min<int>(int(menu.buttons.size()), mostSelections); }

// Descriptor offsets are stored divided by 8, so each must start on a multiple of 8: 22 bytes take
// 24, and 24 stay 24.
long long rounded(long long bytes) { return (bytes + 7) / 8 * 8; }

} // namespace

// The one-byte wait: whole seconds up to 60, then steps of ten seconds. 95 s gives 60 + 3 = 63,
// 0.3 s is raised to 1, and from 2000 s on the code stays at 254, because 255 stands for no
// time-out.
int waitCode(double seconds) {
    // Written as a negation so that NaN also counts as no time-out.
    if (!(seconds > 0)) return 255;
    double a = std::round(seconds);
    if (a <= 60) return std::max(1, int(a));
    double steps = 60 + std::floor((a - 60) / 10);
    return steps < 254 ? int(steps) : 254;
}

std::vector<int> PSD::playlistTracks(const Project& project, int playlist) {
    std::vector<int> tracks;
    if (playlist < 0 || size_t(playlist) >= project.playlists.size()) return tracks;
    for (const MediaItem& item : project.items(project.playlists[size_t(playlist)])) {
        int i = mediaIndex(project, item.id);
        if (i < 0) continue;
        // Track 1 holds the file system, so the first video is track 2.
        tracks.push_back(i + 2);
        if (tracks.size() == size_t(mostPlaylistItems)) break;
    }
    return tracks;
}

// The first menu, in project order, with a button that plays this video, one of its chapters or
// everything; the first menu when there is none or no valid video is given, and the end when the
// project has no menus.
PSD::Kind PSD::returnMenu(const Project& project, std::optional<int> media) {
    if (project.menus.empty()) return Kind::end();
    if (!media || *media < 0 || size_t(*media) >= project.media.size()) return Kind::menu(0);
    const UUID& id = project.media[size_t(*media)].id;
    for (size_t m = 0; m < project.menus.size(); ++m) {
        for (const MenuButton& button : project.menus[m].buttons) {
            const PlayTarget& t = button.target;
            bool leadsThere = (t.is(PlayTarget::Kind::media) || t.is(PlayTarget::Kind::chapter)) && t.id == id;
            if (leadsThere || t.is(PlayTarget::Kind::playAll)) return Kind::menu(int(m));
        }
    }
    return Kind::menu(0);
}

// `playing` is the video whose end is being resolved; it matters only for targets relative to it,
// such as the next video or the last menu.
PSD::Kind PSD::kind(const PlayTarget& target, const Project& project, std::optional<int> playing) {
    using K = PlayTarget::Kind;
    switch (target.kind) {
    case K::menu: {
        int m = menuIndex(project, target.id);
        if (m >= 0) return Kind::menu(m);
        return fallback(project);
    }
    case K::media: {
        int i = mediaIndex(project, target.id);
        return i >= 0 ? Kind::title(i) : fallback(project);
    }
    case K::chapter: {
        int i = mediaIndex(project, target.id);
        if (i < 0) return fallback(project);
        size_t chapters = project.media[size_t(i)].chapterTimes().size();
        // Chapter 0 is the video's own start, so with four chapters only 1 to 3 get a chapter
        // list; other numbers play the whole video.
        if (target.number >= 1 && size_t(target.number) < chapters) return Kind::chapterOf(i, target.number);
        return Kind::title(i);
    }
    case K::playlist: {
        int p = playlistIndex(project, target.id);
        if (p >= 0 && !playlistTracks(project, p).empty()) return Kind::playlist(p);
        return fallback(project);
    }
    case K::playAll:
        if (!project.media.empty()) return Kind::playAll();
        if (!project.menus.empty()) return Kind::menu(0);
        return Kind::end();
    case K::nextMedia: {
        // With nothing playing, p is -1 and the next video is the first one. After the last video
        // it goes back to a menu.
        int p = playing.value_or(-1);
        if (p + 1 >= 0 && size_t(p + 1) < project.media.size()) return Kind::title(p + 1);
        return returnMenu(project, playing);
    }
    case K::lastMenu:
    case K::resume:
        return returnMenu(project, playing);
    case K::stop:
        return Kind::end();
    case K::firstMenu:
    case K::sound:
    case K::subtitles:
        return fallback(project);
    }
    return fallback(project);
}

PSD::PSD(Project project) : project_(std::move(project)) {
    // The parameter has been moved from; from here on only the member may be read.
    const Project& p = project_;
    std::vector<Kind> kinds;
    for (size_t m = 0; m < p.menus.size(); ++m) kinds.push_back(Kind::menu(int(m)));
    for (size_t i = 0; i < p.media.size(); ++i) kinds.push_back(Kind::title(int(i)));

    // Chapters get a list only where some target leads to one, once each.
    std::set<std::pair<int, int>> seen;
    auto chapterUse = [&](const PlayTarget& t) {
        if (!t.is(PlayTarget::Kind::chapter) || t.number < 1) return;
        int i = mediaIndex(p, t.id);
        if (i < 0 || !seen.insert({i, t.number}).second) return;
        kinds.push_back(Kind::chapterOf(i, t.number));
    };
    for (const DiscMenu& menu : p.menus) {
        for (const MenuButton& button : menu.buttons) chapterUse(button.target);
        chapterUse(menu.timeoutTarget);
    }
    for (const Playlist& list : p.playlists) chapterUse(list.endAction);
    for (const MediaItem& item : p.media) chapterUse(item.endAction);

    kinds.push_back(Kind::playAll());
    for (size_t l = 0; l < p.playlists.size(); ++l)
        if (!playlistTracks(p, int(l)).empty()) kinds.push_back(Kind::playlist(int(l)));
    kinds.push_back(Kind::end());

    // Players start at list 1, so First Play goes to the front and is left out where it would come
    // again. This also gives a chapter reached only by First Play its descriptor.
    Kind first = kind(p.firstPlay, p, std::nullopt);
    order_.push_back(first);
    for (const Kind& k : kinds)
        if (k != first) order_.push_back(k);

    // An id is the position in the order plus 1. The end descriptor gets none but still takes up
    // its position, so when First Play stops, the other ids start at 2.
    for (size_t n = 0; n < order_.size(); ++n)
        if (order_[n].is != Kind::Case::end) lid_[order_[n]] = int(n + 1);
}

int PSD::highestListID() const {
    int highest = 0;
    for (const auto& [kind, id] : lid_) highest = std::max(highest, id);
    return highest;
}

// The bytes data() writes for this descriptor before padding; a field added there must be counted
// here, or all later offsets are wrong. A menu has 20 fixed bytes and 2 for each selection, a play
// list 14 and 2 for each item.
long long PSD::size(const Kind& kind) const {
    switch (kind.is) {
    case Kind::Case::menu: return 20 + 2LL * selections(project_.menus[size_t(kind.index)]);
    case Kind::Case::title:
    case Kind::Case::chapter: return 16;
    case Kind::Case::playlist:
        return 14 + 2LL * std::max<long long>(std::int64_t(playlistTracks(project_, kind.index).size()), 1);
    case Kind::Case::playAll: return 14 + 2LL * std::int64_t(project_.media.size());
    case Kind::Case::end: return 8;
    }
    return 8;
}

long long PSD::length() const {
    long long total = 0;
    for (const Kind& k : order_) total += rounded(size(k));
    return total;
}

std::map<PSD::Kind, long long> PSD::offsets() const {
    std::map<Kind, long long> at;
    long long running = 0;
    for (const Kind& k : order_) {
        at.emplace(k, running);
        running += rounded(size(k));
    }
    return at;
}

// `segments` must be in menu order and `chapterLSNs` in media order, since both are indexed by the
// positions the kinds carry.
Bytes PSD::data(const std::vector<Segment>& segments, const std::vector<EntryPoint>& entries,
                const std::vector<std::vector<int>>& chapterLSNs) const {
    const Project& p = project_;
    const auto at = offsets();
    auto list = [&](const Kind& k) -> std::int64_t {
        auto found = at.find(k);
        return found == at.end() ? 0 : found->second / 8;
    };
    // The 1-based number of a chapter's entry in the whole disc's list. It is matched by sector
    // because chapters that start at the same sector share one entry: with chapters at A, A and B,
    // chapter 2 is the track's second entry, not its third. Without a match, it counts within the
    // track, then takes the track's first entry.
    auto entryNumber = [&](int i, int c) -> int {
        int track = i + 2;
        if (size_t(i) < chapterLSNs.size() && c >= 0 && size_t(c) < chapterLSNs[size_t(i)].size()) {
            int lsn = chapterLSNs[size_t(i)][size_t(c)];
            for (size_t e = 0; e < entries.size(); ++e)
                if (entries[e].track == track && entries[e].lsn == lsn) return int(e + 1);
        }
        int seenOfTrack = 0;
        int firstOfTrack = 0;
        for (size_t e = 0; e < entries.size(); ++e) {
            if (entries[e].track != track) continue;
            if (firstOfTrack == 0) firstOfTrack = int(e + 1);
            if (seenOfTrack++ == c) return int(e + 1);
        }
        return firstOfTrack > 0 ? firstOfTrack : 1;
    };
    auto playList = [&](ByteWriter& w, const Kind& self, const std::vector<int>& items, const Kind& next,
                        const Kind& back) {
        w.u8(0x10);
        w.u8(std::int64_t(items.size()));
        w.u16(lid_.at(self));
        w.u16(noList);
        w.u16(list(next));
        w.u16(list(back));
        w.u16(0); // playing time
        w.u8(0);  // play item wait
        w.u8(0);  // auto-pause wait
        for (int item : items) w.u16(item);
    };

    // -1 names no video, so this is the first menu, or the end when there are no menus.
    const Kind toMenus = returnMenu(p, -1);
    ByteWriter w;
    for (const Kind& k : order_) {
        switch (k.is) {
        case Kind::Case::playlist: {
            const PlayTarget& endAction = p.playlists[size_t(k.index)].endAction;
            // A playlist has no single video to count on from, and resolving this without one
            // would start the first video.
            Kind next = endAction.is(PlayTarget::Kind::nextMedia) ? toMenus : kind(endAction, p, std::nullopt);
            // A playlist that leads to itself would never end.
            if (next == k) next = toMenus;
            playList(w, k, playlistTracks(p, k.index), next, toMenus);
            break;
        }
        case Kind::Case::playAll: {
            std::vector<int> items;
            for (size_t i = 0; i < p.media.size(); ++i) items.push_back(int(i) + 2);
            playList(w, k, items, toMenus, toMenus);
            break;
        }
        case Kind::Case::title:
        case Kind::Case::chapter: {
            int i = k.index;
            // Play item numbers share one range: tracks come first, and entry points start at 100,
            // so entry 1 is 99 + 1.
            int item = k.is == Kind::Case::title ? i + 2 : 99 + entryNumber(i, k.chapter);
            playList(w, k, {item}, kind(p.media[size_t(i)].endAction, p, i), returnMenu(p, i));
            break;
        }
        case Kind::Case::menu: {
            const DiscMenu& menu = p.menus[size_t(k.index)];
            int n = selections(menu);
            bool timed = menu.timeout > 0;
            w.u8(0x18);
            w.u8(0); // flags
            w.u8(n);
            w.u8(1); // selection numbers start at 1
            w.u16(lid_.at(k));
            w.u16(noList);
            w.u16(noList);
            w.u16(noList);
            // The default selection is the first button's target.
            w.u16(!menu.buttons.empty() ? list(kind(menu.buttons[0].target, p, std::nullopt)) : noList);
            w.u16(timed ? list(kind(menu.timeoutTarget, p, std::nullopt)) : noList);
            w.u8(waitCode(menu.timeout));
            w.u8(menu.isMotion() && !timed ? 0 : 1); // a moving menu without time-out repeats for ever
            // Segment play items are numbered from 1000, so a still whose first item is 3 is item
            // 1003.
            w.u16(1000 + (size_t(k.index) < segments.size() ? segments[size_t(k.index)].first : 0));
            for (int b = 0; b < n; ++b) w.u16(list(kind(menu.buttons[size_t(b)].target, p, std::nullopt)));
            break;
        }
        case Kind::Case::end:
            w.u8(0x1F);
            w.zeros(7);
            break;
        }
        // Must pad just as rounded() does, since offsets() relies on it.
        w.align(8);
    }
    return w.data;
}

// The word for a list id lies at byte 2 * id and holds the descriptor's offset divided by 8: a
// descriptor at byte 48 is stored as 6. Ids without a list keep 0xFFFF, including id 1 when First
// Play stops.
Bytes PSD::lot() const {
    std::vector<std::int64_t> words(lotWords, noList);
    const auto at = offsets();
    for (const auto& [k, id] : lid_) {
        if (id < 1 || id > lotWords) continue;
        auto found = at.find(k);
        words[size_t(id - 1)] = found == at.end() ? 0 : found->second / 8;
    }
    ByteWriter w;
    w.u16(0);
    for (std::int64_t word : words) w.u16(word);
    return w.data;
}

} // namespace tamber::VCDAuthor
