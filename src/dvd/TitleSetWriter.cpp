/*
 * Turns analysed streams into VOB files, program chains and IFO files. For each title set, write()
 * lays down the menu domain, then the titles, and collects the sector addresses that
 * VOBSWriter::append returns; the chains and tables are built from these, so the IFO files can
 * only come after the VOB files. The order in which chains and commands are pushed matters
 * throughout, because jumps refer to them by 1-based position. The pack counters are shared
 * between write() and writeTitle() for progress alone.
 */
#include "dvd/TitleSetWriter.h"

#include "model/Words.h"
#include "outcome/BuildError.h"
#include "dvd/AuthorRules.h"
#include "dvd/MenuPalette.h"
#include "platform/StreamFile.h"
#include "render/ArrowKeys.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tamber {

namespace {

const std::string writingStage = "Writing the DVD files";

// Set numbers are padded to two digits: 3 gives "VTS_03_" and 12 gives "VTS_12_".
std::string setPrefix(int n) { return std::string("VTS_") + (n < 10 ? "0" : "") + std::to_string(n) + "_"; }

void writeFile(const std::filesystem::path& path, const Bytes& data) {
    StreamFile file = StreamFile::create(path);
    file.write(data.data(), data.size());
    file.close();
}

// The 1-based position of the button lit when the menu is shown: the one the preview and the
// Blu-ray author light too (the default button, else the top-most, left-most), not simply the first
// in the list.
int litButton(const DiscMenu& menu) {
    // A null result skips the loop and falls through to 1.
    const MenuButton* lit = firstButton(menu);
    for (std::size_t i = 0; lit && i < menu.buttons.size(); ++i)
        if (menu.buttons[i].id == lit->id) return int(i) + 1;
    return 1;
}

// A chain without cells plays nothing, so its pre-commands must themselves lead on to somewhere
// else.
DVDPGC commandChain(DVDProgram pre) {
    DVDPGC chain;
    chain.pre = std::move(pre);
    return chain;
}

} // namespace

DVDProgram menuPost(const DiscMenu& menu, bool still, const DVDNavigation& nav, DVDProgram& pre) {
    const DVDCommand next = nav.fromMenu(menu.timeoutTarget);
    // A time-out that is not a number counts as none.
    const double timeout = std::isfinite(menu.timeout) ? menu.timeout : 0;
    // The wait of a still menu is in its cell's still time, so the post-commands hold only what
    // follows a time-out.
    if (still) return timeout > 0 ? DVDProgram{next} : DVDProgram{};
    if (!(timeout > 0)) return {DVDCmd::linkFirstCell};
    const double pass = std::isfinite(menu.loopLength) ? std::clamp(menu.loopLength, 1.0, 30.0) : 15.0;
    // The time-out is rounded up to whole passes: 40 seconds with 15-second passes gives 2.67, so
    // 3 loops. The upper bound is the largest value a 16-bit register can hold.
    const int loops = int(std::clamp(std::ceil(timeout / pass), 1.0, 65535.0));
    // The reset belongs in the pre-commands, since a repeat links to the first cell; in the
    // post-commands it would clear the count after every pass.
    pre.push_back(DVDCmd::set(gprm::loopCount, 0));
    // Command 1 counts the pass, command 2 jumps to command 4 once the count is reached, and
    // command 3 plays again. With 3 loops, passes one and two end at command 3 and the third goes
    // on to the time-out's target.
    return {DVDCmd::add(gprm::loopCount, 1), DVDCmd::ifGotoAtLeast(gprm::loopCount, loops, 4), DVDCmd::linkFirstCell,
            next};
}

// Both the context and the project inside it are kept by reference, so the context must outlive
// this object.
TitleSetWriter::TitleSetWriter(BuildContext& ctx, std::shared_ptr<const DVDNavigation> nav, Inputs inputs)
    : ctx_(ctx), project_(ctx.inputs.project), nav_(std::move(nav)), in_(std::move(inputs)),
      pal_(ctx.inputs.project.standard == TVStandard::pal) {}

std::vector<IFOWriter::TitleSet> TitleSetWriter::write(std::optional<Split> split) {
    // Progress follows the packs copied over all titles.
    ctx_.progress(writingStage, 0);
    // Counted afresh on each call, because a second run with a split copies all the packs again.
    totalPacks_ = 0;
    for (const auto& s : in_.titles) totalPacks_ += s.totalPacks;
    // At least 1, as the progress callback divides by it.
    totalPacks_ = std::max<std::int64_t>(totalPacks_, 1);
    donePacks_ = 0;

    // Each title set: its menu domain, its titles, the command limit, its attributes.
    const DVDNavigation& nav = *nav_;
    const bool hasMenus = !project_.menus.empty();
    std::vector<IFOWriter::TitleSet> sets;
    for (std::size_t s = 0; s < in_.sets.size(); ++s) {
        const int n = int(s) + 1;
        IFOWriter::TitleSet set;
        if (n == 1 && hasMenus) {
            writeMenus(set);
        } else if (nav.titleSetCount >= 2) {
            // A set without menus of its own still gets one menu chain when there are several
            // sets. Its fallback command with menus on the disc goes to manager chain 1, which is
            // the router that writeIFOs puts first.
            DVDPGC entry = commandChain(nav.dispatch(n, {hasMenus ? DVDCmd::jumpSSManager(1) : DVDCmd::resume}, 1));
            entry.entry = 0x83;
            set.menus.push_back(std::move(entry));
        }
        VOBSWriter titles(in_.videoTS, setPrefix(n), VOBSWriter::Holds::titles, pal_);
        int k = 0;
        for (int m : in_.sets[s]) writeTitle(set, titles, m, ++k, split, n);
        titles.close();
        // The sector count is read after the last title is written, when it covers the whole set.
        set.titleSectors = int(titles.sector());
        // Needs both the menu and the title chains of the set in place.
        checkCommands(set);
        set.attrs = n == 1 ? in_.menuAttrs : titleAttrs(in_.sets[s]);
        set.menuHasSPU = n == 1 && in_.menuHasSPU;
        set.titleAttrs = titleAttrs(in_.sets[s]);
        sets.push_back(std::move(set));
    }

    // Write every IFO and its backup, and log what the disc holds.
    writeIFOs(sets);
    std::int64_t sectors = 0;
    for (const auto& set : sets) sectors += set.menuSectors + set.titleSectors;
    ctx_.log("VIDEO_TS written: " + std::to_string(project_.media.size()) + " titles, " +
             std::to_string(project_.menus.size()) + " menus, " + plural(std::int64_t(sets.size()), "title set") + ", " + std::to_string(sectors) + " sectors of video");
    return sets;
}

// Puts all menus into the first set's menu VOB, one cell per menu, then adds the chains that hold
// only commands. Streams, highlights and menus are matched by index, so the three lists must be
// equally long and in the same order.
void TitleSetWriter::writeMenus(IFOWriter::TitleSet& set) const {
    const DVDNavigation& nav = *nav_;
    VOBSWriter writer(in_.videoTS, setPrefix(1), VOBSWriter::Holds::menus, pal_);
    for (std::size_t i = 0; i < project_.menus.size(); ++i) {
        const DiscMenu& menu = project_.menus[i];
        const VOBStream& stream = in_.menus[i];
        const auto& highlight = in_.highlights[i];
        const bool still = DVDAuthor::isStill(menu);
        const int stillTime = DVDAuthor::menuStillTime(menu);

        CellPlan plan;
        plan.vobuRange = {0, stream.vobus.size()};
        plan.still = stillTime;
        plan.highlight = highlight;
        // One plan goes in, so one address comes back.
        const auto address = writer.append(stream, {plan}).front();
        set.menuVOBUs.insert(set.menuVOBUs.end(), address.vobuSectors.begin(), address.vobuSectors.end());
        const DVDCell cell{stream.duration(), int(address.first), int(address.lastVOBU), int(address.last),
                           int(i) + 1, 1, stillTime, true};
        set.menuCells.push_back(cell);

        DVDPGC chain;
        chain.cells = {cell};
        chain.programs = {1};
        chain.audio = true;
        chain.subpicture = highlight.has_value();
        chain.subpictureLetterbox = highlight && highlight->letterbox;
        chain.palette = DVDAuthor::menuPalette(project_, &menu);
        chain.entry = i == 0 ? 0x83 : 0;
        chain.pre = nav.menuPre(int(i) + 1);
        if (!menu.buttons.empty()) chain.pre.push_back(DVDCmd::setButton(litButton(menu)));
        // Jump targets are absolute command numbers, so restoreButton is told where its first
        // command will stand: after three pre-commands that is 4. Anything put in front of these
        // commands later would make the jumps miss.
        for (const DVDCommand& c : nav.restoreButton(int(chain.pre.size()) + 1)) chain.pre.push_back(c);
        // Runs last because it may append the counter reset to chain.pre; at the end, the reset
        // shifts no numbered command.
        chain.post = menuPost(menu, still, nav, chain.pre);
        set.menus.push_back(std::move(chain));
    }
    writer.close();
    set.menuSectors = int(writer.sector());

    // The helper chains, numbered after the menus as the navigation plan counts them.
    set.menus.push_back(commandChain(nav.playAllCommands()));
    // The order of these groups fixes the chain numbers: with 3 menus, play-all is chain 4 and the
    // first chapter helper is chain 5.
    for (std::size_t i = 0; i < nav.chapterHelpers.size(); ++i)
        set.menus.push_back(commandChain(nav.chapterHelperCommands(int(i))));
    for (std::size_t i = 0; i < nav.streamHelpers.size(); ++i)
        set.menus.push_back(commandChain(nav.streamHelperCommands(int(i))));
    for (std::size_t i = 0; i < project_.playlists.size(); ++i)
        set.menus.push_back(commandChain(nav.playlistCommands(int(i))));
    // Resume: back into the interrupted title with its play mode, or to the last menu.
    set.menus.push_back(commandChain({DVDCmd::ifGotoEquals(gprm::resumable, 0, 4),
                                      DVDCmd::copy(gprm::playMode, gprm::savedMode), DVDCmd::resume,
                                      DVDCmd::copy(gprm::menuToShow, gprm::lastMenu), DVDCmd::linkPGC(1)}));
}

// Writes title m of the project as title k of set vts. The title's start list becomes the cells, a
// subset of it the programs, and a smaller count the chapters. The stream must have at least one
// VOBU.
void TitleSetWriter::writeTitle(IFOWriter::TitleSet& set, VOBSWriter& writer, int m, int k, std::optional<Split> split,
                                int vts) {
    // Cancelling stops the build between titles.
    if (ctx_.cancelled()) throw BuildError::cancelled();
    const MediaItem& item = project_.media[std::size_t(m)];
    const VOBStream& stream = in_.titles[std::size_t(m)];
    const std::size_t count = stream.vobus.size();

    // Cells begin at chapters, at the end point (a program, no chapter) and at the split.
    std::vector<int> starts = DVDAuthor::chapterStarts(item, stream);
    // Counted before the end point and the split join the list, so neither becomes a chapter.
    const int chapters = int(starts.size());
    if (auto end = item.endPoint()) {
        int e = stream.vobuIndex(*end);
        // An end point at or before the last chapter's VOBU is dropped, which keeps the list
        // ascending and free of duplicates.
        if (e > starts.back() && std::size_t(e) < count) starts.push_back(e);
    }
    // Taken before the split is added, so a split makes a new cell but no new program.
    const std::set<int> programStarts(starts.begin(), starts.end());
    if (split && split->vts == vts) {
        for (std::size_t i = 0; i < count; ++i) {
            // The writer stands at the title's first sector here. If that is 50000, a split at
            // 51200 matches the VOBU whose pack offset is 1200. When no VOBU of this title
            // matches, its cells stay as they are.
            if (writer.sector() + stream.vobus[i].pack != split->sector) continue;
            if (std::find(starts.begin(), starts.end(), int(i)) == starts.end()) {
                starts.push_back(int(i));
                // The cell ranges below are made from neighbouring starts, so the list must be in
                // order again.
                std::sort(starts.begin(), starts.end());
            }
            break;
        }
    }

    // One cell per start, written with progress by packs.
    std::vector<CellPlan> plans;
    for (std::size_t j = 0; j < starts.size(); ++j) {
        CellPlan plan;
        // Ranges exclude their upper end: starts 0, 40 and 90 in 120 VOBUs give 0–39, 40–89 and
        // 90–119.
        plan.vobuRange = {std::size_t(starts[j]), j + 1 < starts.size() ? std::size_t(starts[j + 1]) : count};
        plan.cellID = int(j) + 1;
        plans.push_back(plan);
    }
    const auto addresses = writer.append(stream, plans, [&](double x) {
        // With 300 of 1000 packs done, halfway through a title of 200 packs reports 0.4.
        ctx_.progress(writingStage, (double(donePacks_) + x * double(stream.totalPacks)) / double(totalPacks_));
    });
    // Added only after append returns, since the callback adds the current title's share itself.
    donePacks_ += stream.totalPacks;

    // Cells, programs and VOBU times.
    DVDPGC chain;
    std::vector<IFOWriter::VOBUTime> times;
    const std::int64_t origin = stream.vobus.front().sptm;
    for (std::size_t j = 0; j < plans.size(); ++j) {
        const auto& r = plans[j].vobuRange;
        const auto& a = addresses[j];
        // The length runs from the start of the cell's first VOBU to the end of its last, in 90
        // kHz ticks turned into seconds.
        const DVDCell cell{double(stream.vobus[r.upper - 1].eptm - stream.vobus[r.lower].sptm) / 90000,
                           int(a.first), int(a.lastVOBU), int(a.last), k, int(j) + 1, 0, j == 0};
        chain.cells.push_back(cell);
        set.titleCells.push_back(cell);
        // Programs are listed by the number of their first cell. If the second of three cells
        // exists only because of the split, the list is 1 and 3.
        if (programStarts.count(int(r.lower))) chain.programs.push_back(int(j) + 1);
        for (std::size_t v = r.lower; v < r.upper; ++v) {
            // Addresses are indexed from the cell's own first VOBU, not from the title's.
            const int sector = int(a.vobuSectors[v - r.lower]);
            set.titleVOBUs.push_back(sector);
            times.push_back({sector, double(stream.vobus[v].sptm - origin) / 90000});
        }
    }
    set.titleVOBUTimes.push_back(std::move(times));

    // The title's chain.
    chain.chapters = chapters;
    chain.audio = true;
    chain.palette = in_.titlePalette;
    chain.entry = 0x80 + k;
    chain.post = nav_->titlePost(m);
    // titlePre also sets the chain's sound and subtitle stream counts, so this call must come
    // before the chain is moved into the set.
    chain.pre = titlePre(item, chain);
    set.titles.push_back(std::move(chain));
}

DVDProgram TitleSetWriter::titlePre(const MediaItem& item, DVDPGC& chain) {
    DVDProgram pre = {DVDCmd::set(gprm::resumable, 1), DVDCmd::copy(gprm::savedMode, gprm::playMode)};
    // A slideshow leaves before the stream counts are set and gets no stream selection commands.
    if (item.kind == MediaKind::slideshow) return pre;
    // One more than the extra tracks, for the title's own sound.
    chain.audioStreams = int(item.soundTracks.size()) + 1;
    chain.subtitleStreams = int(item.subtitles.size());
    // The sound a menu button chose, once one did.
    if (!item.soundTracks.empty()) {
        // L is the number of commands so far, so the next one pushed has number L + 1. With L = 2,
        // command 3 skips to 5 when no sound was chosen, and command 4 applies the choice.
        const int L = int(pre.size());
        pre.push_back(DVDCmd::ifGotoEquals(gprm::soundChosen, 0, L + 3));
        pre.push_back(DVDCmd::setSoundFromGPRM(gprm::sound));
    }
    // The subtitles a menu button chose, else the track shown at start, else a forced one (hidden).
    if (!item.subtitles.empty()) {
        const int L = int(pre.size());
        // Without a track shown at start or a forced one, stream 0 is selected but stays hidden.
        int stream = 0;
        bool shown = false;
        const auto& tracks = item.subtitles;
        auto atStart = std::find_if(tracks.begin(), tracks.end(), [](const auto& t) { return t.shownAtStart; });
        auto forced = std::find_if(tracks.begin(), tracks.end(), [](const auto& t) { return t.forced; });
        if (atStart != tracks.end()) {
            stream = int(atStart - tracks.begin());
            shown = true;
        } else if (forced != tracks.end()) {
            stream = int(forced - tracks.begin());
        }
        // With L = 4, command 5 jumps to 8 when nothing was chosen; otherwise 6 applies the choice
        // and 7 jumps over the default to 9. Adding or removing a command in this group means
        // changing both offsets.
        pre.push_back(DVDCmd::ifGotoEquals(gprm::subtitlesChosen, 0, L + 4));
        pre.push_back(DVDCmd::setSubtitlesFromGPRM(gprm::subtitles));
        pre.push_back(DVDCmd::goTo(L + 5));
        pre.push_back(DVDCmd::setSubtitles(stream, shown));
    }
    // Gives the jumps above a command to land on when theirs is the last group; without it they
    // would point past the end of the list.
    pre.push_back(DVDCmd::nop);
    return pre;
}

// The limit applies to each chain separately, so the longest one decides, not the sum over the
// set.
void TitleSetWriter::checkCommands(const IFOWriter::TitleSet& set) const {
    std::size_t most = 0;
    for (const auto* chains : {&set.titles, &set.menus})
        for (const DVDPGC& c : *chains) most = std::max(most, c.pre.size() + c.post.size());
    if (nav_->titleSetCount >= 2) most = std::max(most, nav_->routerCommands().size());
    if (most > commandLimit)
        throw BuildError::check("The DVD's menus need " + std::to_string(most) +
                                " navigation commands in one place, more than the 128 a DVD allows. Use fewer menus, "
                                "playlists, chapter buttons or title sets.");
}

// Describes the streams of a whole set, whose titles may have different numbers of tracks.
// Slideshows add no streams, and an empty list falls back to the project's own shape and sound.
DVDAttributes TitleSetWriter::titleAttrs(const std::vector<int>& media) const {
    // Shape and sound coding as the set's first title sees them.
    const Project shaped = media.empty() ? project_ : project_.forTitle(project_.media[std::size_t(media.front())]);
    DVDAttributes a;
    a.pal = pal_;
    a.wide = shaped.aspect == AspectRatio::wide;
    a.lpcm = shaped.audio == AudioChoice::lpcm;

    std::vector<const MediaItem*> videos;
    for (int m : media)
        if (project_.media[std::size_t(m)].kind == MediaKind::video) videos.push_back(&project_.media[std::size_t(m)]);

    // Sound streams: the own sound, then the extra tracks of the first video that has each.
    std::size_t sounds = 0, subtitles = 0;
    for (const MediaItem* v : videos) {
        sounds = std::max(sounds, v->soundTracks.size());
        subtitles = std::max(subtitles, v->subtitles.size());
    }
    a.titleSounds.push_back({videos.empty() ? "en" : videos.front()->language.value_or("en"), false});
    for (std::size_t j = 1; j <= sounds; ++j) {
        // The search always finds an owner, because sounds is the largest count among the videos.
        // If the first has 1 extra track and the second 3, stream 1 is described by the first
        // video, and streams 2 and 3 by the second.
        auto owner = std::find_if(videos.begin(), videos.end(), [&](auto* v) { return v->soundTracks.size() >= j; });
        const SoundTrack& t = (*owner)->soundTracks[j - 1];
        a.titleSounds.push_back({t.language, t.commentary});
    }

    // Sub-picture streams likewise, with the forced ones.
    for (std::size_t j = 0; j < subtitles; ++j) {
        auto owner = std::find_if(videos.begin(), videos.end(), [&](auto* v) { return v->subtitles.size() > j; });
        const SubtitleTrack& t = (*owner)->subtitles[j];
        a.titleSubtitles.push_back(t.language);
        // Recorded by stream position, and only the track that describes the stream is looked at.
        if (t.forced) a.forcedSubtitles.insert(int(j));
    }
    return a;
}

// Depends only on the sets passed in and the stored inputs, so it can run again without touching
// the VOB files.
void TitleSetWriter::writeIFOs(const std::vector<IFOWriter::TitleSet>& sets) const {
    // Each title set's IFO and its backup.
    std::vector<IFOWriter::VTSInfo> infos;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const auto& set = sets[s];
        const Bytes data = IFOWriter::vtsIFO(set);
        const std::string prefix = setPrefix(int(s) + 1);
        writeFile(in_.videoTS / (prefix + "0.IFO"), data);
        writeFile(in_.videoTS / (prefix + "0.BUP"), data);
        // Dividing by 1024 rather than the 2048-byte sector size counts the IFO and its backup
        // together: 4096 bytes are 2 sectors each, 4 in all.
        infos.push_back({set.attrs, set.menuHasSPU, set.titleAttrs.value_or(set.attrs),
                         int(data.size() / 1024) + set.menuSectors + set.titleSectors});
    }

    // The disc's titles in project order.
    std::vector<IFOWriter::Title> titles(project_.media.size());
    for (std::size_t s = 0; s < in_.sets.size(); ++s) {
        for (std::size_t k = 0; k < in_.sets[s].size(); ++k) {
            // Relies on write() having pushed the chains in the order of in_.sets, so that index k
            // means the same title in both.
            const DVDPGC& chain = sets[s].titles[k];
            titles[std::size_t(in_.sets[s][k])] = {chain.chapters.value_or(int(chain.programs.size())), int(s) + 1,
                                                   int(k) + 1};
        }
    }

    // The video manager: First Play, and the router between title sets.
    std::vector<DVDPGC> manager;
    // Must stay the first manager chain, since the sets' menu chains jump to number 1.
    if (nav_->titleSetCount >= 2) manager.push_back(commandChain(nav_->routerCommands()));
    const Bytes vmg = IFOWriter::vmgIFO(titles, infos, std::nullopt, nav_->firstPlay(), manager);
    writeFile(in_.videoTS / "VIDEO_TS.IFO", vmg);
    writeFile(in_.videoTS / "VIDEO_TS.BUP", vmg);
}

} // namespace tamber
