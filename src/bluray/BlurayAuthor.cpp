/*
 * Drives a whole disc build in `build`: it clears the folders, fixes the shared values in a
 * `Fixed`, and queues one job per title and then one per menu. Each job gets its compacting writer
 * before `Encoder::runAll` starts, and the job's index later selects `finishTitle` or
 * `finishMenu`. Those scan the finished stream, since clip information, marks and playlist all
 * take their times from that scan. The movie objects and the index come last, built from the same
 * `Objects` numbering that the menu buttons and pop-ups received.
 */
#include "bluray/BlurayAuthor.h"
#include "bluray/BlurayKind.h"
#include "bluray/BlurayStreamIDs.h"

#include "bluray/BDClipInfo.h"
#include "bluray/BDIndex.h"
#include "bluray/BDPlaylist.h"
#include "bluray/BlurayClipDetail.h"
#include "bluray/BlurayMuxDetail.h"
#include "bluray/BlurayNavigation.h"
#include "bluray/M2TS.h"
#include "bluray/MenuGraphics.h"
#include "bluray/PGSSubtitles.h"
#include "bluray/PopUpMenu.h"
#include "encode/EncodeCache.h"
#include "encode/EncodeRunner.h"
#include "encode/EncoderChains.h"
#include "encode/EncoderTarget.h"
#include "encode/EncoderTitleJobs.h"
#include "encode/MenuJob.h"
#include "encode/Passthrough.h"
#include "encode/SlideshowJob.h"
#include "model/AtomicWrite.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "outcome/BuildError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace tamber::BlurayAuthor {

namespace {

namespace fs = std::filesystem;

constexpr int videoPID = BlurayStreamID::video;
constexpr int audioPID = BlurayStreamID::sound(0);
constexpr int graphicsPID = BlurayStreamID::buttons(0);

// Pads the number to five digits, so clip 1001 with "clpi" gives "01001.clpi".
std::string numbered(int clip, const char* ext) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.%s", clip, ext);
    return name;
}

// The values every clip of the build shares, fixed before any job starts.
struct Fixed {
    // A reference into the build context, which must therefore outlive this value.
    const Project& project;
    fs::path bdmv;
    Objects objects;
    int rateCode = 0;
    // Length of one picture in 45 kHz ticks at the disc's own frame rate; a title may replace it
    // through `TitlePicture`.
    std::int64_t frame45 = 0;
    std::int64_t recordingRate = 0;
    bool uhd = false;
    BDStream video, audio, graphics;
};

int standardRateCode(TVStandard standard) {
    switch (standard.value) {
    case TVStandard::pal: return 3;
    case TVStandard::ntsc: return 4;
    case TVStandard::film: return 1;
    }
    // Reached only for a value that no case names; it falls back to the PAL code.
    return 3;
}

// Rounds to the nearest tick: 25 fps gives 1800, and 24000/1001 fps gives 1876.875, stored as
// 1877. The rate must not be zero.
std::int64_t ticksPerFrame(double fps) { return std::llround(45000.0 / fps); }

// The braces fill the first three members in declaration order, so reordering `Fixed` means
// changing this line too.
Fixed fixedValues(const BuildContext& ctx) {
    const Project& project = ctx.inputs.project;
    Fixed f{project, ctx.inputs.output / "BDMV", Objects::of(project)};
    f.uhd = project.format == DiscFormat::uhdBluray;
    f.rateCode = standardRateCode(project.standard);
    const Encoder::Target target = Encoder::target(project);
    f.frame45 = ticksPerFrame(target.fps);
    // Each 188-byte transport packet is stored as 192 bytes, and the division by 8 turns bits into
    // bytes. Multiplying first keeps the precision: 48,000,000 bit/s becomes 49,021,276 and then
    // 6,127,659 bytes per second.
    f.recordingRate = project.muxRate() * 192 / 188 / 8;
    // Filled by position in `BDStream`'s field order. The range byte is enabled for 4K alone,
    // while HDR10 stays off here because it is decided title by title in `titlePicture`.
    f.video = {videoPID, f.uhd ? 0x24 : project.hdCodec == HDCodec::mpeg2 ? 0x02 : 0x1B, BDStream::Kind::video,
               f.uhd ? 8 : target.interlaced ? 4 : 6, f.rateCode, 3, f.uhd, false, "eng"};
    // The language is a default that menus keep and `titleStreams` overwrites. The aspect value
    // has no effect here, as only video entries write it.
    f.audio = {audioPID, project.audio == AudioChoice::lpcm ? 0x80 : 0x81, BDStream::Kind::audio, 3, 1, 3, false, false,
               "eng"};
    f.graphics = {graphicsPID, 0x91, BDStream::Kind::ig, 0, 0, 3, false, false, "eng"};
    return f;
}

// The view borrows the bytes for the duration of the call and carries an explicit size, so zero
// bytes inside the file do not end it early.
void writeFile(const fs::path& file, const Bytes& bytes) {
    writeAtomically(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The disc check compares the two copies byte for byte, so both must come from the same buffer.
// The path has to be relative, because joining an absolute one would discard the BDMV folder.
void writeTwice(const Fixed& f, const fs::path& relative, const Bytes& bytes) {
    writeFile(f.bdmv / relative, bytes);
    writeFile(f.bdmv / "BACKUP" / relative, bytes);
}

void writeClip(const Fixed& f, int clip, const M2TSInfo& info, const std::vector<BDStream>& streams,
               std::int64_t start45, std::int64_t end45) {
    writeTwice(f, fs::path("CLIPINF") / numbered(clip, "clpi"),
               BDFiles::clipInfo(info, streams, start45, end45, f.recordingRate, f.uhd));
}

// A playlist carries the same number as the clip it plays, which is why one `clip` value names
// both files.
void writePlaylist(const Fixed& f, int clip, const std::vector<BDFiles::PlayItem>& items,
                   const std::vector<BDStream>& streams, const std::vector<BDFiles::Mark>& marks) {
    writeTwice(f, fs::path("PLAYLIST") / numbered(clip, "mpls"), BDFiles::playlist(items, streams, marks, f.uhd));
}

// Streams exist once; they have no counterpart under BACKUP.
fs::path streamFile(const Fixed& f, int clip) { return f.bdmv / "STREAM" / numbered(clip, "m2ts"); }

// Moves a file where a removal may be needed first; a failure ends the build.
void moveReplacing(const fs::path& from, const fs::path& to) {
    // A target that does not exist is no failure, and one that could not be removed shows up in
    // the rename, which throws. A rename works only within one file system.
    std::error_code ignored;
    fs::remove(to, ignored);
    fs::rename(from, to);
}

// Turns menu `j`, counted from 0, into a playable clip. The encode waits in the work folder under
// the number j + 1; with buttons it passes through a multiplex on its way to the disc, without
// them it is simply moved there.
void finishMenu(const Fixed& f, BuildContext& ctx, std::size_t j) {
    const DiscMenu& menu = f.project.menus[j];
    const int clip = menuPlaylist(int(j));
    const fs::path stream = streamFile(f, clip);
    const fs::path encoded = ctx.inputs.work / ("menu" + std::to_string(j + 1) + "-av.m2ts");
    std::vector<BDStream> streams{f.video, f.audio};
    if (!menu.buttons.empty()) {
        // The encode is scanned before the graphics are made, because their times have to start
        // from its first picture.
        const M2TSInfo raw = M2TS::scan(encoded);
        const fs::path sup = ctx.inputs.work / ("menu" + std::to_string(j + 1) + ".sup");
        writeFile(sup, graphics(menu, f.project, f.objects, f.rateCode, raw.firstPTS));
        mux(encoded, sup, stream, f.project, {videoPID, audioPID}, ctx, "Adding the buttons to " + menu.name);
        streams.push_back(f.graphics);
    } else {
        moveReplacing(encoded, stream);
    }
    // Compacted as it was written.
    const M2TSInfo info = M2TS::scan(stream);
    // Scan times are 90 kHz, so halving gives 45 kHz. The last time is where the last picture
    // begins, and one frame is added to reach its end: at 25 fps, 90,000 and 266,400 become 45,000
    // and 133,200 + 1,800 = 135,000, two seconds.
    const std::int64_t start45 = info.firstPTS / 2, end45 = info.lastPTS / 2 + f.frame45;
    writeClip(f, clip, info, streams, start45, end45);
    // Must remain the exact opposite of `still` in `build`, so that the menu is played the way it
    // was encoded. Music that is present but empty counts as none.
    const bool moving = menu.isMotion() || (menu.music && !menu.music->empty());
    writePlaylist(f, clip, menuItems(clip, start45, end45, menu.timeout, moving), streams, {{0, int(start45)}});
}

// Lists the streams in the order that stream selection counts them: picture, main sound, further
// sound tracks, subtitles. Anything but a video item stops after the main sound.
std::vector<BDStream> titleStreams(const Fixed& f, const MediaItem& item, BDStream video) {
    std::vector<BDStream> streams{video, f.audio};
    // The last element at this point is the main sound, so this sets its language and leaves the
    // picture's alone.
    streams.back().lang = Language::find(item.language).code3;
    if (item.kind != MediaKind::video) return streams;
    for (std::size_t k = 0; k < item.soundTracks.size(); ++k) {
        BDStream sound = f.audio;
        // Sound 0 belongs to the main sound, so extra track k takes number k + 1.
        sound.pid = BlurayStreamID::sound(1 + int(k));
        sound.lang = item.soundTracks[k].lang().code3;
        streams.push_back(sound);
    }
    for (std::size_t k = 0; k < item.subtitles.size(); ++k)
        streams.push_back({BlurayStreamID::subtitle(int(k)), 0x90, BDStream::Kind::pg, 0, 0, 3, false, false,
                           item.subtitles[k].lang().code3});
    return streams;
}

// The pop-up colours come from the first menu; a disc without menus uses our own pair.
std::pair<RGBA, RGBA> popUpColours(const Project& project) {
    if (project.menus.empty()) return {RGBA{216.0 / 255, 57.0 / 255, 43.0 / 255, 1}, RGBA{1.0, 0.83, 0.1, 1}};
    return {project.menus.front().highlightColor, project.menus.front().activateColor};
}

// A title's own picture: HDR10 kept, or a double-rate 720p or 1080i picture.
struct TitlePicture {
    BDStream video;
    int rateCode = 0;
    std::int64_t frame45 = 0;
    // Chooses the pop-up layout that fits the smaller picture.
    bool p720 = false;
};

// Starts from the disc-wide values and changes only what differs for this title. `copied` matters
// because a copy is never marked HDR10 here and does not take the interlaced format code.
TitlePicture titlePicture(const Fixed& f, const MediaItem& item, bool copied) {
    const Project& project = f.project;
    TitlePicture out{f.video, f.rateCode, f.frame45, false};
    out.video.hdr10 = Encoder::keepsHDR(item, blurayFacts(project)) && !copied;
    if (Encoder::doubleRate(item, project)) {
        // An explicit choice wins. Without one the source height decides: 576 or 720 lines give
        // 720p, 1080 lines do not, and an unknown height of 0 does not either.
        out.p720 = item.hdPicture ? *item.hdPicture == HDPicture::p720 : item.info.height >= 1 && item.info.height <= 720;
        if (out.p720) {
            const Encoder::Target t720 = Encoder::target720(project);
            out.video.format = 5;
            // The stream entry and the pop-up both need this code, so the two are set together,
            // and the frame length follows from the same target.
            out.video.rate = out.rateCode = Encoder::rateCode(t720);
            out.frame45 = ticksPerFrame(t720.fps);
        } else if (!copied) {
            // Double rate without 720p means an interlaced picture, whose frame rate remains that
            // of the disc.
            out.video.format = 4;
        }
    }
    return out;
}

// A title's pop-up menu, handed to the multiplex as it is written: its display sets start at the
// title's first picture and repeat until half a second before `length` (90 kHz) has passed.
class PopUpStream : public M2TS::GraphicsStream {
public:
    PopUpStream(const PopUpMenu::Rows& rows, const std::pair<RGBA, RGBA>& colours, int rateCode,
                const PopUpMenu::Layout& layout, std::int64_t length)
        : sets_(rows, colours.first, colours.second, rateCode, layout), length_(length) {}
    // The start is known only once the stream is being written, so the display sets are placed
    // here and not in the constructor. This has to run before `next`.
    void start(std::int64_t firstPTS) override { sets_.between(firstPTS, firstPTS + length_); }
    Bytes next() override { return sets_.next(); }
    // What the cache key must hold: the sets' contents and where they stop.
    std::string describe() const {
        // The length is part of the key because two titles can share the same buttons yet stop
        // repeating them at different times.
        return "pop-up " + EncodeCache::sha256(sets_.contents()) + " " + std::to_string(length_);
    }

private:
    PopUpMenu::DisplaySets sets_;
    std::int64_t length_;
};

// The pop-up of title i, or none when the disc has no pop-ups or the title no button.
std::shared_ptr<PopUpStream> popUp(const Fixed& f, std::size_t i, const TitlePicture& picture) {
    // Callers treat a null result as "no graphics stream". `build` and `finishTitle` both ask, and
    // must get the same answer for a copied title, or its stream list would not match what was
    // multiplexed.
    const Project& project = f.project;
    if (!project.popUpMenu) return nullptr;
    const PopUpMenu::Layout& layout = picture.p720 ? PopUpMenu::Layout::hd720 : PopUpMenu::Layout::full;
    auto rows = PopUpMenu::rows(project, int(i), f.objects.lastMenu(), layout);
    if (!rows) return nullptr;
    const MediaItem& item = project.media[i];
    // The last picture's time, as the clip's scan finds it.
    const std::int64_t length = std::max<std::int64_t>(std::llround(item.duration() * 90000.0) - 2 * picture.frame45, 0);
    // For ten seconds at 25 fps the length is 900,000 - 2 x 1,800 = 896,400 ticks of 90 kHz. The
    // factor 2 converts the 45 kHz frame, and the floor of zero covers titles shorter than one
    // picture.
    return std::make_shared<PopUpStream>(*rows, popUpColours(project), picture.rateCode, layout, length);
}

// Completes title `i` after its job has ended. The order matters: the pop-up has to be in the
// stream before the scan, because the clip information describes the final file.
void finishTitle(const Fixed& f, BuildContext& ctx, std::size_t i) {
    const Project& project = f.project;
    const MediaItem& item = project.media[i];
    const int clip = titlePlaylist(int(i));
    const fs::path stream = streamFile(f, clip);
    const bool copied = ctx.plan().copyOf(item) != nullptr;
    const TitlePicture picture = titlePicture(f, item, copied);
    const std::int64_t frame45 = picture.frame45;
    std::vector<BDStream> streams = titleStreams(f, item, picture.video);

    // The pop-up menu: a copy got it as it was written; an encoded title, whose encode the cache
    // keeps without it, moves aside and only the finished multiplex replaces it.
    if (const auto graphics = popUp(f, i, picture)) {
        // A copied title skips the multiplex and only gains the graphics entry in its stream list
        // below.
        if (!copied) {
            const fs::path aside = ctx.inputs.work / ("title" + std::to_string(i + 1) + "-av.m2ts");
            moveReplacing(stream, aside);
            ctx.progress("Adding the pop-up menu to " + item.name, 0);
            // Close-on-exec keeps programs started while this file is open from inheriting the
            // descriptor.
            const int input = ::open(aside.c_str(), O_RDONLY | O_CLOEXEC);
            if (input < 0) throw std::system_error(errno, std::generic_category(), aside.filename().string());
            try {
                // `graphics` is lent as a plain pointer; the shared pointer in the enclosing
                // condition keeps it alive until the call returns.
                M2TS::compactStream(input, stream, project.muxRate(), std::nullopt, M2TS::Arrival::assigned,
                                    graphics.get());
            } catch (...) {
                ::close(input);
                // The plain descriptor has no owner to close it, so both ways out do so, and the
                // original error goes on to the caller.
                throw;
            }
            ::close(input);
            // A leftover file in the work folder does no harm to the disc, so a failed removal is
            // not an error.
            std::error_code ignored;
            fs::remove(aside, ignored);
        }
        streams.push_back(f.graphics);
    }

    // Compacted as it was written; scanned; clip information, chapter marks and the playlist.
    const M2TSInfo info = M2TS::scan(stream);
    // Uses the title's own frame length, since a double-rate 720p title has shorter pictures than
    // the disc standard.
    const std::int64_t start45 = info.firstPTS / 2, end45 = info.lastPTS / 2 + frame45;
    writeClip(f, clip, info, streams, start45, end45);
    const std::vector<BDFiles::Mark> marks = chapterMarks(info, start45, end45, item.chapterTimes(), item.endPoint());
    // One play item covers the whole clip with no still after it, so the title's marks refer to
    // item 0.
    writePlaylist(f, clip, {{clip, int(start45), int(end45), 0, 0}}, streams, marks);
    ctx.log(item.name + ": " + std::to_string(info.entries.size()) + " entry points, " + std::to_string(marks.size()) +
            " chapters, " + fixed(double(end45 - start45) / 45000.0, 1) + " s");
}

// A single title that keeps HDR is enough to declare the disc HDR10 in the index; outside 4K the
// answer is no without looking at the titles.
bool discHDR10(const Project& project) {
    if (project.format != DiscFormat::uhdBluray) return false;
    const DiscKindFacts kind = blurayFacts(project);
    return std::any_of(project.media.begin(), project.media.end(),
                       [&](const MediaItem& item) { return Encoder::keepsHDR(item, kind); });
}

void makeFolders(const fs::path& disc) {
    // Old trees go first so that clips of an earlier build cannot remain among the new ones.
    // Removal errors are ignored, whereas a folder that cannot be created throws. Other files in
    // the output folder stay.
    std::error_code ignored;
    fs::remove_all(disc / "BDMV", ignored);
    fs::remove_all(disc / "CERTIFICATE", ignored);
    for (const char* sub : {"PLAYLIST", "CLIPINF", "STREAM", "AUXDATA", "BDJO", "JAR", "META", "BACKUP/PLAYLIST",
                            "BACKUP/CLIPINF", "BACKUP/BDJO", "BACKUP/JAR"})
        fs::create_directories(disc / "BDMV" / sub);
    fs::create_directories(disc / "CERTIFICATE" / "BACKUP");
}

} // namespace

fs::path build(BuildContext& ctx, std::int64_t rate) {
    const Project& project = ctx.inputs.project;
    // Tested before `makeFolders`, so a refused project leaves an earlier disc in the folder
    // untouched.
    if (project.media.size() > std::size_t(mostTitles))
        throw BuildError::check(tooManyTitles(project.media.size()));
    makeFolders(ctx.inputs.output);
    const Fixed f = fixedValues(ctx);
    const DiscKindFacts kind = blurayFacts(project);

    // Titles first, then menus: the finish operation tells them apart by position.
    std::vector<LabelledJob> jobs;
    // A title's job index equals its media index; the pop-up loop and the finish callback below
    // rely on that.
    for (std::size_t i = 0; i < project.media.size(); ++i) {
        const MediaItem& item = project.media[i];
        const fs::path file = streamFile(f, titlePlaylist(int(i)));
        const Passthrough::Decision* copy = ctx.plan().copyOf(item);
        if (item.kind == MediaKind::slideshow) {
            jobs.push_back({Encoder::slideshowJob(item, project, kind, rate, file, ctx), "Encoding " + item.name});
        } else if (copy) {
            ctx.log(item.name + ": original picture kept (" + copy->reason + ")");
            jobs.push_back({Encoder::copyJob(item, project, kind, *copy, file, ctx.inputs.work, Subtitles::pgsStreamWriter()),
                            "Copying " + item.name});
        } else {
            jobs.push_back({Encoder::mediaJob(item, project, kind, ctx.plan().rateOf(item, rate), file, ctx.inputs.work,
                                              Subtitles::pgsStreamWriter()),
                            "Encoding " + item.name});
        }
    }
    for (std::size_t j = 0; j < project.menus.size(); ++j) {
        const DiscMenu& menu = project.menus[j];
        // A still menu neither moves nor has music; `finishMenu` tests the reverse as `moving`.
        const bool still = !menu.isMotion() && !(menu.music && !menu.music->empty());
        // `finishMenu` rebuilds this file name from the same number, so the two must change
        // together.
        jobs.push_back({Encoder::menuJob(menu, project, kind, rate, ctx.inputs.work / ("menu" + std::to_string(j + 1) + "-av.m2ts"),
                                         ctx.inputs.work, still),
                        "Making menu " + menu.name});
    }

    // A copy takes its pop-up menu as it is written; an encode is cached without it.
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        // The bound is tested first because jobs past the titles are menus and have no entry in
        // `media`.
        if (j < project.media.size() && ctx.plan().copyOf(project.media[j]) != nullptr) {
            if (auto graphics = popUp(f, j, titlePicture(f, project.media[j], true))) {
                // Taken before the pointer is moved into the call, after which `graphics` is
                // empty.
                const std::string contents = graphics->describe();
                writeCompacted(jobs[j].job, project.muxRate(), std::move(graphics), contents);
                continue;
            }
        }
        writeCompacted(jobs[j].job, project.muxRate());
    }

    const std::size_t titles = project.media.size();
    Encoder::runAll(jobs, ctx, ctx.encodeWidth(), project.menus.empty() ? "videos" : "videos and menus",
                    [&](std::size_t index) {
                        // With four titles, index 3 is the last title and index 4 becomes menu 0.
                        if (index < titles)
                            finishTitle(f, ctx, index);
                        else
                            finishMenu(f, ctx, index - titles);
                    });

    // The navigation, once every clip is on the disc.
    const std::vector<BDMovieObject> objects = movieObjects(project, f.objects);
    writeTwice(f, "MovieObject.bdmv", BDFiles::movieObjects(objects, f.uhd));
    // The position in this list is the title number on the disc, so it follows the media order.
    std::vector<int> titleObjects;
    for (std::size_t i = 0; i < titles; ++i) titleObjects.push_back(f.objects.title(int(i)));
    const bool hdr10 = discHDR10(project);
    // The Top Menu is movie object 1. Without menus the entry is left empty, which the index
    // writes as 0xFFFF.
    Bytes index = BDFiles::index(Objects::firstPlay, project.menus.empty() ? std::nullopt : std::optional<int>(1),
                                 titleObjects, f.uhd, hdr10, f.rateCode);
    writeTwice(f, "index.bdmv", index);
    ctx.log("BDMV written: " + std::to_string(titles) + " titles, " + std::to_string(project.menus.size()) + " menus, " +
            std::to_string(objects.size()) + " movie objects");
    return ctx.inputs.output;
}

} // namespace tamber::BlurayAuthor
