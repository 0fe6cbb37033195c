/*
 * Turns a project's menus, titles and playlists into DVD command programs that steer playback
 * through a shared set of general registers. The constructor fixes the chain numbers and
 * destination codes once, and the builders then look them up, so the lists must not change
 * afterwards. A jump inside one title set is a single command. A jump across sets stores a code in
 * the destination register, passes the router, and is completed by the dispatch block in the
 * target set's root menu. Titles return to menus and playlists by naming a chain in menuToShow,
 * which the root menu's pre-commands forward to.
 */
#include "dvd/DVDNavigation.h"

#include <algorithm>

namespace tamber {

namespace {

using Kind = PlayTarget::Kind;

// Playlists longer than this are cut: every item costs program lines, and a chain holds 128.
constexpr size_t maxPlaylistItems = 30;

// Callers here pass 1 as the fallback, so an id that is no longer in the project leads to the
// first menu, title or set instead of a number that does not exist.
int valueOr(const std::unordered_map<UUID, int>& map, const UUID& key, int fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

void append(DVDProgram& to, const DVDProgram& lines) { to.insert(to.end(), lines.begin(), lines.end()); }

} // namespace

// The order of the steps matters: title sets are needed before helpers for other sets can be
// found, and the helpers must be complete before destinations are gathered from them.
DVDNavigation::DVDNavigation(Project p) : project(std::move(p)) {
    // Menu chains and title numbers, in list order.
    for (size_t i = 0; i < project.menus.size(); ++i) menuPGC.try_emplace(project.menus[i].id, int(i + 1));
    // try_emplace keeps the first number if an id occurs twice.
    for (size_t i = 0; i < project.media.size(); ++i) titleNumber.try_emplace(project.media[i].id, int(i + 1));

    // Title sets: shape and sound groups on DVD, one set otherwise.
    std::vector<std::vector<int>> sets;
    if (project.format == DiscFormat::dvd) {
        sets = project.titleSets();
    } else {
        // With a single set, a title's number within the set equals its number on the disc.
        sets.emplace_back();
        for (size_t i = 0; i < project.media.size(); ++i) sets.back().push_back(int(i));
    }
    // A project without media still counts as one title set, because the menus live in set 1.
    titleSetCount = std::max(int(sets.size()), 1);
    for (size_t s = 0; s < sets.size(); ++s) {
        for (size_t p = 0; p < sets[s].size(); ++p) {
            const UUID& id = project.media[size_t(sets[s][p])].id;
            titleSet.try_emplace(id, int(s + 1));
            localNumber.try_emplace(id, int(p + 1));
        }
    }

    // Play All follows the menus.
    playAllPGC = int(project.menus.size()) + 1;

    // One chapter helper per chapter target past the start, shared by equal targets.
    auto addChapter = [this](const PlayTarget& t) {
        // The start of a title needs no helper here: a button can jump there directly, or through
        // the position 0 helpers added further down when the title lies in another set.
        if (!t.is(Kind::chapter) || t.number < 1) return;
        Place place{t.id, t.number};
        if (std::find(chapterHelpers.begin(), chapterHelpers.end(), place) == chapterHelpers.end())
            chapterHelpers.push_back(place);
    };
    for (const DiscMenu& menu : project.menus)
        for (const MenuButton& button : menu.buttons) addChapter(button.target);
    for (const DiscMenu& menu : project.menus)
        if (menu.timeout > 0) addChapter(menu.timeoutTarget);
    // Helper chains live in the menu domain, so without menus First Play could not reach one;
    // firstPlay makes the same test.
    if (hasMenus()) addChapter(project.firstPlay);
    for (const Playlist& playlist : project.playlists) addChapter(playlist.endAction);

    // One stream helper per sound or subtitle button, so each can restore its own highlight.
    for (const DiscMenu& menu : project.menus) {
        for (size_t b = 0; b < menu.buttons.size(); ++b) {
            const PlayTarget& t = menu.buttons[b].target;
            if (t.is(Kind::sound) || t.is(Kind::subtitles)) streamHelpers.push_back({menu.id, int(b + 1), t});
        }
    }

    // Places reachable across title sets, with their codes grouped by set.
    if (titleSetCount < 2) return;
    // A button holds one command, but a jump to another set takes two: store the code, then enter
    // the router. Each title outside set 1 therefore gets a helper for its start, which fromMenu
    // links to.
    if (hasMenus()) {
        for (const MediaItem& item : project.media)
            if (setOf(item.id) != 1) chapterHelpers.push_back({item.id, 0});
    }
    std::vector<Place> candidates;
    for (const MediaItem& item : project.media) candidates.push_back({item.id, 0});
    // Helpers for position 0 are skipped because the loop above has already added the start of
    // each title.
    for (const Place& helper : chapterHelpers)
        if (helper.chapter >= 1) candidates.push_back(helper);
    // End actions run in the title's own post-commands and need no helper chain, but their
    // chapters still need a code in case the jump crosses sets.
    for (const MediaItem& item : project.media)
        if (item.endAction.is(Kind::chapter) && item.endAction.number >= 1)
            candidates.push_back({item.endAction.id, item.endAction.number});
    for (const Place& place : candidates) {
        // Places in media that belong to no title set get no code, so code() returns 0 for them.
        if (!titleSet.count(place.media)) continue;
        if (std::find(destinations.begin(), destinations.end(), place) == destinations.end())
            destinations.push_back(place);
    }
    // routerCommands relies on this order: the codes of a set are contiguous and rise with the set
    // number. With three places in set 1, two in set 2 and one in set 3, the codes are 1–3, 4–5
    // and 6.
    std::stable_sort(destinations.begin(), destinations.end(),
                     [this](const Place& a, const Place& b) { return setOf(a.media) < setOf(b.media); });
}

// ---- look-ups

int DVDNavigation::setOf(const UUID& media) const { return valueOr(titleSet, media, 1); }

bool DVDNavigation::cross(const UUID& media, int vts) const { return titleSetCount >= 2 && setOf(media) != vts; }

// Without a recorded entry the chapter position is just made 1-based, so position 2 becomes part
// 3.
int DVDNavigation::pttNumber(const UUID& media, int chapter) const {
    auto it = ptt.find(media);
    if (it != ptt.end() && chapter >= 0 && size_t(chapter) < it->second.size()) return it->second[size_t(chapter)];
    return chapter + 1;
}

// Codes start at 1 because 0 in the destination register means that no jump is pending.
int DVDNavigation::code(const UUID& media, int chapter) const {
    auto it = std::find(destinations.begin(), destinations.end(), Place{media, chapter});
    return it == destinations.end() ? 0 : int(it - destinations.begin()) + 1;
}

// The title number counts within a set, so this command is right only when it runs in the set that
// holds the media; callers test cross() or compare the sets first.
DVDCommand DVDNavigation::localJump(const UUID& media, int chapter) const {
    int title = valueOr(localNumber, media, 1);
    // A chapter before the start, or past the chapters the title was given, would name a part
    // of title that does not exist; such a stale target plays the title from its start.
    auto known = ptt.find(media);
    // With five known chapters, positions 0 to 4 are valid and 5 falls back to the title's start.
    // While ptt has no entry for the media, only negative positions are caught.
    bool outside = chapter < 0 || (known != ptt.end() && size_t(chapter) >= known->second.size());
    if (chapter == 0 || outside) return DVDCmd::jumpVTSTT(title);
    return DVDCmd::jumpVTSPTT(title, pttNumber(media, chapter));
}

// Chains are numbered in one run: menus, Play All, chapter helpers, stream helpers, playlists,
// resume. With 2 menus, 3 chapter helpers, 1 stream helper and 2 playlists, these are 1–2, 3, 4–6,
// 7, 8–9 and 10. The look-ups below repeat this sum, so a new kind of chain must be added to each
// one that follows it.
std::optional<int> DVDNavigation::helperPGC(const UUID& media, int chapter) const {
    auto it = std::find(chapterHelpers.begin(), chapterHelpers.end(), Place{media, chapter});
    if (it == chapterHelpers.end()) return std::nullopt;
    return playAllPGC + int(it - chapterHelpers.begin()) + 1;
}

std::optional<int> DVDNavigation::streamHelperPGC(const UUID& menu, int button) const {
    for (size_t i = 0; i < streamHelpers.size(); ++i)
        if (streamHelpers[i].menu == menu && streamHelpers[i].button == button)
            return playAllPGC + int(chapterHelpers.size()) + 1 + int(i);
    return std::nullopt;
}

std::optional<int> DVDNavigation::playlistPGC(const UUID& playlist) const {
    for (size_t i = 0; i < project.playlists.size(); ++i)
        if (project.playlists[i].id == playlist)
            return playAllPGC + int(chapterHelpers.size()) + 1 + int(streamHelpers.size()) + int(i);
    return std::nullopt;
}

// The resume chain comes last, directly after the playlists.
int DVDNavigation::resumePGC() const {
    return playAllPGC + int(chapterHelpers.size()) + 1 + int(streamHelpers.size()) + int(project.playlists.size());
}

// ---- the video manager: First Play and the router

DVDProgram DVDNavigation::firstPlay() const {
    // lastMenu starts at 1, so a title that ends before a menu was ever shown still returns to the
    // root menu.
    DVDProgram lines = {DVDCmd::set(gprm::menuToShow, 0), DVDCmd::set(gprm::playMode, 0),
                        DVDCmd::set(gprm::lastMenu, 1), DVDCmd::set(gprm::resumable, 0)};
    const PlayTarget& target = project.firstPlay;
    const DVDCommand rootMenu = DVDCmd::jumpSSVTSMRoot(1, 1);
    const DVDProgram playAllFromTitle1 = {DVDCmd::set(gprm::playMode, 1), DVDCmd::jumpTT(1)};
    // jumpTT takes the title number of the whole disc, so no destination code or router is needed
    // here.
    auto playTitle = [&](const UUID& media) { lines.push_back(DVDCmd::jumpTT(valueOr(titleNumber, media, 1))); };

    switch (target.kind) {
    case Kind::menu:
        if (!hasMenus()) break;
        lines.push_back(DVDCmd::set(gprm::menuToShow, valueOr(menuPGC, target.id, 1)));
        lines.push_back(rootMenu);
        return lines;
    case Kind::media:
        playTitle(target.id);
        return lines;
    case Kind::chapter:
        // A chapter is reached by letting the root menu forward to its helper chain. Without menus
        // or a helper, the title plays from its start instead.
        if (auto helper = helperPGC(target.id, target.number); hasMenus() && target.number >= 1 && helper) {
            lines.push_back(DVDCmd::set(gprm::menuToShow, *helper));
            lines.push_back(rootMenu);
        } else {
            playTitle(target.id);
        }
        return lines;
    case Kind::playlist:
        if (!hasMenus()) break;
        // For an unknown playlist menuToShow stays 0, and the root menu itself appears.
        if (auto pgc = playlistPGC(target.id)) lines.push_back(DVDCmd::set(gprm::menuToShow, *pgc));
        lines.push_back(rootMenu);
        return lines;
    case Kind::playAll:
        break;
    default:
        if (!hasMenus()) break;
        lines.push_back(rootMenu);
        return lines;
    }
    // Reached for Play All, and when a target needs a menu on a disc that has none.
    append(lines, playAllFromTitle1);
    return lines;
}

// Picks the title set by comparing the pending code with the first code of each set. The code is
// left in the register, because the target set's dispatch block still has to read it.
DVDProgram DVDNavigation::routerCommands() const {
    // The first code of every title set that has destinations.
    std::vector<int> firstCode(size_t(titleSetCount) + 1, 0);
    for (size_t i = 0; i < destinations.size(); ++i) {
        // A zero entry marks a set without destinations; such a set gets no test and no jump.
        int set = std::clamp(setOf(destinations[i].media), 1, titleSetCount);
        if (firstCode[size_t(set)] == 0) firstCode[size_t(set)] = int(i + 1);
    }
    // Highest set first, so each ">=" test meets its own set's codes before lower sets'.
    std::vector<int> sets;
    for (int v = titleSetCount; v >= 2; --v)
        if (firstCode[size_t(v)] != 0) sets.push_back(v);
    const int k = int(sets.size());

    DVDProgram lines = {DVDCmd::ifGotoEquals(gprm::destination, 0, k + 3)};
    for (int j = 0; j < k; ++j) lines.push_back(DVDCmd::ifGotoAtLeast(gprm::destination, firstCode[size_t(sets[size_t(j)])], k + 4 + j));
    lines.push_back(DVDCmd::nop);
    lines.push_back(DVDCmd::jumpSSVTSMRoot(1, 1));
    for (int v : sets) lines.push_back(DVDCmd::jumpSSVTSMRoot(v, 1));
    return lines;
}

// The goto targets are absolute, so firstLine must be the line where the caller really places the
// block. The fallback must end by leaving the block or jumping past it, or it would run into the
// first title jump.
DVDProgram DVDNavigation::dispatch(int vts, const DVDProgram& fallback, int firstLine) const {
    std::vector<std::pair<Place, int>> here;
    for (size_t i = 0; i < destinations.size(); ++i)
        if (setOf(destinations[i].media) == vts) here.push_back({destinations[i], int(i + 1)});
    const int d = int(here.size()), f = int(fallback.size());

    // The code is cleared before any jump, since a jump leaves the program. A code left behind
    // would divert the next visit to a root menu.
    DVDProgram lines = {DVDCmd::copy(gprm::dispatchCopy, gprm::destination), DVDCmd::set(gprm::destination, 0)};
    for (int j = 0; j < d; ++j)
        lines.push_back(DVDCmd::ifGotoEquals(gprm::dispatchCopy, here[size_t(j)].second, firstLine + 2 + d + f + j));
    append(lines, fallback);
    for (const auto& [place, code] : here) lines.push_back(localJump(place.media, place.chapter));
    return lines;
}

// ---- title set 1's menu domain

DVDProgram DVDNavigation::menuPre(int pgc) const {
    DVDProgram lines;
    if (pgc == 1) {
        // A pending jump into title set 1 first; the fallback steps past the block.
        if (titleSetCount >= 2) {
            int g = 0;
            for (const Place& place : destinations) g += setOf(place.media) == 1 ? 1 : 0;
            lines = dispatch(1, {DVDCmd::goTo(2 * g + 4)}, 1);
        }
        // Forward to the chain GPRM0 names, clearing it so the root menu shows next time.
        lines.push_back(DVDCmd::copy(gprm::forward, gprm::menuToShow));
        // The tests below read the copy, so clearing menuToShow first does not lose the request.
        lines.push_back(DVDCmd::set(gprm::menuToShow, 0));
        // Starts at 2 because chain 1 is the one running: the values 0 and 1 match no test and
        // show the root menu.
        for (int n = 2; n <= int(project.menus.size()); ++n) lines.push_back(DVDCmd::ifLinkPGC(gprm::forward, n, n));
        lines.push_back(DVDCmd::ifLinkPGC(gprm::forward, playAllPGC, playAllPGC));
        const PlayTarget& first = project.firstPlay;
        // Other chapter helpers need no test here, since buttons, time-outs and playlist ends link
        // to them directly.
        if (auto helper = first.is(Kind::chapter) ? helperPGC(first.id, first.number) : std::nullopt)
            lines.push_back(DVDCmd::ifLinkPGC(gprm::forward, *helper, *helper));
        for (const Playlist& playlist : project.playlists) {
            int p = *playlistPGC(playlist.id);
            lines.push_back(DVDCmd::ifLinkPGC(gprm::forward, p, p));
        }
    }
    // Reached only when this menu is really shown. A forwarding root menu has already linked away,
    // so it neither ends a running playlist's mode nor overwrites lastMenu.
    lines.push_back(DVDCmd::set(gprm::playMode, 0));
    lines.push_back(DVDCmd::set(gprm::lastMenu, pgc));
    return lines;
}

DVDProgram DVDNavigation::restoreButton(int firstLine) const {
    if (streamHelpers.empty()) return {};
    // When no button is stored, the test skips only the highlight and lands on the clearing line,
    // which does no harm and keeps the target inside the block. Clearing makes the stored
    // highlight work once.
    return {DVDCmd::ifGotoEquals(gprm::button, 0, firstLine + 2), DVDCmd::setButtonFromGPRM(gprm::button),
            DVDCmd::set(gprm::button, 0)};
}

DVDProgram DVDNavigation::playAllCommands() const {
    DVDProgram lines = {DVDCmd::set(gprm::playMode, 1)};
    if (project.media.empty()) {
        lines.push_back(DVDCmd::jumpVTSTT(1));
        return lines;
    }
    const UUID& first = project.media[0].id;
    // Play All runs in title set 1's menu domain, so a first title in another set has to go
    // through the router.
    if (cross(first, 1)) {
        lines.push_back(DVDCmd::set(gprm::destination, code(first, 0)));
        lines.push_back(DVDCmd::jumpSSManager(1));
        return lines;
    }
    lines.push_back(localJump(first, 0));
    return lines;
}

DVDProgram DVDNavigation::chapterHelperCommands(int index) const {
    const Place& place = chapterHelpers.at(size_t(index));
    DVDProgram lines = {DVDCmd::set(gprm::playMode, 0)};
    // The register must be set before the jump, because nothing after the jump runs.
    if (cross(place.media, 1)) {
        lines.push_back(DVDCmd::set(gprm::destination, code(place.media, place.chapter)));
        lines.push_back(DVDCmd::jumpSSManager(1));
        return lines;
    }
    lines.push_back(localJump(place.media, place.chapter));
    return lines;
}

DVDProgram DVDNavigation::streamHelperCommands(int index) const {
    const StreamHelper& helper = streamHelpers.at(size_t(index));
    DVDProgram lines;
    if (helper.target.is(Kind::subtitles)) {
        int n = helper.target.number;
        lines.push_back(DVDCmd::set(gprm::subtitlesChosen, 1));
        // Adding 64 marks the stream as shown: stream 2 is stored as 66. A negative number means
        // subtitles off and is stored as 0.
        lines.push_back(DVDCmd::set(gprm::subtitles, n < 0 ? 0 : n + 64));
    } else if (helper.target.is(Kind::sound)) {
        lines.push_back(DVDCmd::set(gprm::soundChosen, 1));
        lines.push_back(DVDCmd::set(gprm::sound, helper.target.number));
    }
    // The button number is stored in the form the highlight command takes, so button 3 becomes
    // 3072. It must be set before the link, as the menu reads it on entry.
    lines.push_back(DVDCmd::set(gprm::button, helper.button * 1024));
    lines.push_back(DVDCmd::linkPGC(valueOr(menuPGC, helper.menu, 1)));
    return lines;
}

DVDProgram DVDNavigation::playlistCommands(int index) const {
    const Playlist& playlist = project.playlists.at(size_t(index));
    // Modes 0 and 1 are taken by normal play and Play All, so playlist 0 is mode 2. titlePost
    // tests for the same numbers, and the two must agree.
    const int mode = index + 2;

    // The playable items, at most the first 30.
    std::vector<UUID> items;
    // An item costs at most four lines: test, skip and a two-line jump. Thirty items make 120,
    // which with 4 entry lines and up to 3 closing lines gives 127, just within the limit of 128.
    for (const MediaItem& item : project.items(playlist))
        if (titleNumber.count(item.id) && items.size() < maxPlaylistItems) items.push_back(item.id);

    // Entering starts at item 1; coming back from a title moves on to the next item.
    DVDProgram lines = {DVDCmd::ifGotoEquals(gprm::playMode, mode, 4), DVDCmd::set(gprm::playMode, mode),
                        DVDCmd::set(gprm::playlistItem, 0), DVDCmd::add(gprm::playlistItem, 1)};

    // One guarded jump per item.
    for (size_t j = 0; j < items.size(); ++j) {
        DVDProgram jump;
        if (cross(items[j], 1)) {
            jump = {DVDCmd::set(gprm::destination, code(items[j], 0)), DVDCmd::jumpSSManager(1)};
        } else {
            jump = {DVDCmd::jumpVTSTT(valueOr(localNumber, items[j], 1))};
        }
        int n = int(lines.size());
        lines.push_back(DVDCmd::ifGotoEquals(gprm::playlistItem, int(j + 1), n + 3));
        lines.push_back(DVDCmd::goTo(n + 3 + int(jump.size())));
        append(lines, jump);
    }

    // All played: the end action. Starting this playlist again, or one with nothing to
    // play, would loop for ever, so those go back to the last menu.
    lines.push_back(DVDCmd::set(gprm::playMode, 0));
    const PlayTarget& end = playlist.endAction;
    // fromMenu would turn these kinds into a nop, a link to the root menu or a resume, not a
    // return to the last menu. Testing for an empty item list also stops two empty playlists from
    // starting each other endlessly.
    bool backToMenu = end.is(Kind::sound) || end.is(Kind::subtitles) || end.is(Kind::nextMedia) ||
                      end.is(Kind::lastMenu) || end.is(Kind::resume) ||
                      (end.is(Kind::playlist) && (end.id == playlist.id || items.empty()));
    if (backToMenu) {
        append(lines, backToLastMenu());
        return lines;
    }
    lines.push_back(fromMenu(end));
    return lines;
}

DVDProgram DVDNavigation::backToLastMenu() const {
    // A link names a fixed chain, so the chain held in lastMenu is reached through the root menu,
    // which forwards to the number in menuToShow.
    return {DVDCmd::copy(gprm::menuToShow, gprm::lastMenu), DVDCmd::linkPGC(1)};
}

// ---- the end of a title

DVDProgram DVDNavigation::titlePost(int m) const {
    // The program is laid out as header, own end action, Play All block, then one block per
    // playlist. Each block ends by leaving the program, so none runs into the next. The tests in
    // the header are filled in once the line where their block starts is known.
    const size_t position = size_t(m);
    const MediaItem& item = project.media.at(position);
    const bool last = position + 1 == project.media.size();
    const size_t playlists = hasMenus() ? project.playlists.size() : 0;

    // Not resumable any more; placeholders for the Play All and playlist tests.
    DVDProgram lines = {DVDCmd::set(gprm::resumable, 0), DVDCmd::nop};
    // Reserves one line per playlist now, so that the lines added later keep their numbers.
    lines.insert(lines.end(), playlists, DVDCmd::nop);

    // The item's own end action, for normal play.
    append(lines, endAction(item.endAction, m + 1, last));

    // Play All goes on with the next item, or ends as "last menu" after the last one.
    lines[1] = DVDCmd::ifGotoEquals(gprm::playMode, 1, int(lines.size()) + 1);
    if (last) {
        // This end action sets playMode to 0, which also ends Play All.
        append(lines, endAction(PlayTarget::lastMenu(), m + 1, true));
    } else {
        const UUID& next = project.media[position + 1].id;
        // playMode stays 1 on both paths, so the next title's post-commands carry on with Play
        // All.
        if (titleSetCount >= 2 && setOf(next) != setOf(item.id)) {
            lines.push_back(DVDCmd::set(gprm::destination, code(next, 0)));
            lines.push_back(DVDCmd::callSSManager(1));
        } else {
            lines.push_back(localJump(next, 0));
        }
    }

    // A playing playlist returns to its chain, which starts the next item.
    for (size_t i = 0; i < playlists; ++i) {
        lines[2 + i] = DVDCmd::ifGotoEquals(gprm::playMode, int(i) + 2, int(lines.size()) + 1);
        lines.push_back(DVDCmd::set(gprm::menuToShow, *playlistPGC(project.playlists[i].id)));
        lines.push_back(DVDCmd::callSSRoot);
    }
    return lines;
}

DVDProgram DVDNavigation::endAction(const PlayTarget& target, int title, bool last) const {
    // title is the 1-based number on the disc, hence the minus one here, while media[title]
    // further down is the item after it.
    const UUID& current = project.media.at(size_t(title - 1)).id;
    const int currentSet = setOf(current);
    const DVDCommand normalPlay = DVDCmd::set(gprm::playMode, 0);
    // The mode has to be set in front of the jump, since the jump leaves the program.
    auto withMode = [](DVDCommand mode, DVDProgram jump) {
        jump.insert(jump.begin(), mode);
        return jump;
    };

    switch (target.kind) {
    case Kind::menu:
        return toMenu(valueOr(menuPGC, target.id, 1));
    case Kind::firstMenu:
        return toMenu(1);
    case Kind::media:
    case Kind::chapter:
        // A target that is not on the disc is treated as "last menu".
        if (!titleNumber.count(target.id)) break;
        return withMode(normalPlay, go(target.id, target.is(Kind::chapter) ? target.number : 0, currentSet));
    case Kind::playlist:
        // Playlist chains live in the menu domain, so the title calls the root menu and lets it
        // forward.
        if (auto pgc = playlistPGC(target.id); hasMenus() && pgc)
            return {normalPlay, DVDCmd::set(gprm::menuToShow, *pgc), DVDCmd::callSSRoot};
        break;
    case Kind::playAll:
        return withMode(DVDCmd::set(gprm::playMode, 1), go(project.media[0].id, 0, currentSet));
    case Kind::nextMedia:
        // The last title has no successor and goes back to the last menu.
        if (last) break;
        return go(project.media[size_t(title)].id, 0, currentSet);
    case Kind::stop:
        return {normalPlay, DVDCmd::exit};
    default:
        break;
    }
    // The last menu, also for targets that name nothing playable.
    if (!hasMenus()) return {DVDCmd::exit};
    return {normalPlay, DVDCmd::copy(gprm::menuToShow, gprm::lastMenu), DVDCmd::callSSRoot};
}

DVDProgram DVDNavigation::go(const UUID& media, int chapter, int currentSet) const {
    // A title's post-commands run in the title domain, which enters the manager with a call; the
    // helper chains, in the menu domain, use a jump for the same step.
    if (cross(media, currentSet))
        return {DVDCmd::set(gprm::destination, code(media, chapter)), DVDCmd::callSSManager(1)};
    return {localJump(media, chapter)};
}

// The root menu of the title's own set forwards through dispatch's fallback and the router to
// title set 1's root menu, which links on to the chain in GPRM0.
DVDProgram DVDNavigation::toMenu(int pgc) const {
    if (!hasMenus()) return {DVDCmd::exit};
    return {DVDCmd::set(gprm::playMode, 0), DVDCmd::set(gprm::menuToShow, pgc), DVDCmd::callSSRoot};
}

// ---- buttons, time-outs and playlist ends

DVDCommand DVDNavigation::fromMenu(const PlayTarget& target, std::optional<UUID> menu, std::optional<int> button) const {
    // The result is a single command, so a target that also needs registers set is reached by a
    // link to the chain that sets them.
    switch (target.kind) {
    case Kind::menu:
        return DVDCmd::linkPGC(valueOr(menuPGC, target.id, 1));
    case Kind::firstMenu:
    case Kind::nextMedia:
    case Kind::lastMenu:
        return DVDCmd::linkPGC(1);
    case Kind::chapter:
        // A position without a helper, such as a negative one, leads to the root menu.
        if (target.number != 0) return DVDCmd::linkPGC(helperPGC(target.id, target.number).value_or(1));
        [[fallthrough]];
    case Kind::media:
        // Links to the position 0 helper the constructor made for each title outside set 1.
        if (titleSetCount >= 2 && titleSet.count(target.id) && setOf(target.id) != 1)
            return DVDCmd::linkPGC(helperPGC(target.id, 0).value_or(1));
        return localJump(target.id, 0);
    case Kind::playlist:
        if (auto pgc = playlistPGC(target.id)) return DVDCmd::linkPGC(*pgc);
        return DVDCmd::nop;
    case Kind::sound:
    case Kind::subtitles:
        // Time-outs and playlist ends pass no button, and without one there is no stream helper to
        // link to.
        if (!menu || !button) return DVDCmd::nop;
        if (auto pgc = streamHelperPGC(*menu, *button)) return DVDCmd::linkPGC(*pgc);
        return DVDCmd::nop;
    case Kind::playAll:
        return DVDCmd::linkPGC(playAllPGC);
    case Kind::stop:
        return DVDCmd::exit;
    case Kind::resume:
        return DVDCmd::linkPGC(resumePGC());
    }
    return DVDCmd::nop;
}

} // namespace tamber
