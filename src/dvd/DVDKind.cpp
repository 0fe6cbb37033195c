/*
 * Supplies the callbacks and figures that make DVD-Video one kind of disc among several. dvdKind
 * hands out a single shared table: its author callback builds the folder and describes the image
 * to write, and its check and report callbacks read such a folder later. dvdFacts is worked out
 * anew for each project and carries the encoder settings, whose video callback in turn computes
 * the arguments for one video.
 */
#include "dvd/DVDKind.h"

#include "dvd/DVDAuthor.h"
#include "dvd/DVDCheck.h"
#include "dvd/DVDReport.h"
#include "dvd/VideoTSOrder.h"
#include "model/Words.h"

#include <algorithm>

namespace tamber {

namespace {

namespace fs = std::filesystem;

// The file order is taken from the folder that the build returns, so it has to come after it. The
// directories and UDF version must stay the same as in DVDLayerBreak::layout, or the layer break
// would be planned for a different image.
DiscKind::Made author(BuildContext& ctx, std::int64_t rate) {
    DiscKind::Made made = DVDAuthor::build(ctx, rate);
    made.files = dvdFileOrder(made.folder);
    made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
    made.udf = UDFVersion::v102;
    return made;
}

void check(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext& ctx) {
    DiscCheck::dvd(made.folder, report, ctx, made.layerBreak, made.imageCopies.get());
}

void report(const fs::path& discFolder, DiscReport::Lines& lines) { DiscReport::dvd(discFolder / "VIDEO_TS", lines); }

// The check of a disc built earlier measures its folder; the break is found again from its cells.
std::variant<DiscKind::Made, std::string> built(const fs::path& discFolder) {
    // Only the folder is filled in; the other members keep their defaults.
    DiscKind::Made made;
    made.folder = discFolder;
    return made;
}

// The highest video rate a DVD player takes beside uncompressed sound; AC-3 leaves a little more
// room for the picture's peaks.
constexpr std::int64_t videoCeiling = 8'000'000;
constexpr std::int64_t peakBesideAC3 = 9'000'000;

EncoderSettings::Args video(const EncoderSettings::Video& v) {
    const Project& project = v.project;
    std::int64_t ceiling = project.audio == AudioChoice::lpcm ? videoCeiling : peakBesideAC3;
    // The peak is the larger of 1.5 times the rate and the rate plus 1.5 Mb/s, capped by the
    // ceiling. A rate of 2 Mb/s gets 3.5, 4 gets 6, and 7 would get 10.5 but stops at 9, or at 8
    // beside LPCM.
    std::int64_t peak = std::min(ceiling, std::max(v.rate * 3 / 2, v.rate + 1'500'000));
    // The average is held to the peak, so a rate above the ceiling never asks for more than
    // -maxrate allows. The huge scene-cut threshold keeps cuts from starting extra groups, and the
    // buffer starts out full because its initial occupancy equals its size.
    return {"-c:v", "mpeg2video", "-b:v", std::to_string(std::min(peak, v.rate)), "-maxrate", std::to_string(peak),
            "-minrate", "0", "-bufsize", "1835008", "-rc_init_occupancy", "1835008", "-g", std::to_string(v.group),
            "-bf", v.still ? "0" : "2", "-flags", "+cgop", "-sc_threshold", "1000000000", "-dc", "10", "-mbd", "rd",
            "-trellis", "1", "-cmp", "2", "-subcmp", "2",
            "-aspect", project.aspect == AspectRatio::standard ? "4:3" : "16:9"};
}

std::vector<DiscKind::Rules::Problem> streamLimits(const MediaItem& item, const Project& disc) {
    std::vector<DiscKind::Rules::Problem> found;
    if (item.kind != MediaKind::video) return found;
    auto error = [&](std::string text) { found.push_back({true, std::move(text), std::nullopt}); };
    // soundTracks leaves out the video's first sound, hence the extra + 1 in the message: 7 extras
    // make 8 tracks and pass, 8 make 9 and are refused. For LPCM, 3 extras pass and 4 do not.
    const size_t extra = item.soundTracks.size();
    const std::string tracks = std::to_string(extra + 1);
    if (extra >= 8) {
        error(quoted(item.name) + " has " + tracks + " sound tracks; a DVD can carry 8. Remove some in the Inspector.");
    } else if (extra > 3 && disc.forTitle(item).audio == AudioChoice::lpcm) {
        // The sound choice is asked for this title, since it may differ from the disc's.
        error(quoted(item.name) + " has " + tracks +
              " sound tracks in uncompressed (LPCM) sound; a DVD has room for 4. Choose Dolby Digital sound in the "
              "Project settings, or remove some.");
    }
    // Tested apart from the sound, so one video can report both problems.
    if (item.subtitles.size() > 32)
        error(quoted(item.name) + " has " + std::to_string(item.subtitles.size()) + " subtitle tracks; a DVD can carry 32.");
    return found;
}

DiscKind::Rules rules() {
    DiscKind::Rules r;
    r.mostTitles = 99;
    r.tooManyTitles = [](std::size_t count) {
        return "A DVD can hold 99 titles; this Project has " + std::to_string(count) + ".";
    };
    r.streamLimits = streamLimits;
    r.playlistWithoutMenus = " is left out: a DVD plays playlists from its menus, and this one has none.";
    r.fewerButtons = [](const Project& disc) -> std::string {
        if (disc.aspect != AspectRatio::wide) return "";
        return "16:9 menus need a second highlight for 4:3 TVs, which halves the 36";
    };
    return r;
}

EncoderSettings encoder(const Project& project) {
    EncoderSettings e;
    e.video = video;
    e.mux = [](const Project&) -> EncoderSettings::Args {
        // Packets of 2048 bytes put one pack in each disc sector, which the pack tests in
        // DVDCheckVOB.cpp rely on.
        return {"-f", "dvd", "-muxrate", "10080000", "-packetsize", "2048"};
    };
    e.lpcmCodec = "pcm_s16be";
    e.keyPictures = EncoderSettings::KeyPictures::chapterSpans;
    e.twoPass = true;
    e.sharedPeakRate = true;
    // 0.48 s is exactly 12 PAL pictures at 25 a second; half a second would be 12.5.
    e.stillMenuSeconds = project.standard == TVStandard::pal ? 0.48 : 0.5;
    e.copy = EncoderSettings::Copy::standardDefinition;
    e.copiedSoundCeiling = 448'000;
    return e;
}

} // namespace

DiscKindFacts dvdFacts(const Project& project) {
    DiscKindFacts facts;
    facts.videoCeiling = videoCeiling;
    facts.floorWithRate = 1'000'000;
    facts.floorWithout = 2'000'000;
    facts.muxOverhead = 1.035;
    facts.lpcmRate = 1'536'000;
    facts.subtitleRate = 40'000;
    facts.encodeWork = project.twoPass ? 0.27 : 0.12;
    facts.encoder = encoder(project);
    return facts;
}

const DiscKind& dvdKind() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Initialising a local static is thread-safe.
    static const DiscKind kind = [] {
        DiscKind k;
        k.author = author;
        k.check = check;
        k.report = report;
        k.facts = dvdFacts;
        k.built = built;
        k.reportFolder = " (DVD-Video, VIDEO_TS)";
        k.rules = rules();
        return k;
    }();
    return kind;
}

} // namespace tamber
