/*
 * Plugs Blu-ray authoring into the general disc code as a table of functions and limits.
 * blurayKind hands out the table; its facts function works out rates for a project and, from the
 * video ceiling among them, the encoder settings. Those settings carry callbacks that later
 * produce the option lists for the picture and the multiplex. High-definition and 4K projects
 * share all of this and differ by the project's format.
 */
#include "bluray/BlurayKind.h"

#include "bluray/BlurayAuthor.h"
#include "bluray/BlurayCheck.h"
#include "bluray/BlurayReport.h"
#include "bluray/BlurayStreamIDs.h"
#include "bluray/MenuGraphics.h"
#include "encode/EncoderBlocks.h"

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

namespace fs = std::filesystem;

// The build has to come first, because fileOrder lists what is on disk in the folder it returns.
DiscKind::Made author(BuildContext& ctx, std::int64_t rate) {
    DiscKind::Made made;
    made.folder = BlurayAuthor::build(ctx, rate);
    BlurayAuthor::Order order = BlurayAuthor::fileOrder(made.folder);
    made.files = std::move(order.files);
    made.dirs = std::move(order.dirs);
    made.udf = UDFVersion::v250;
    return made;
}

void check(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext& ctx) {
    DiscCheck::bluray(made.folder / "BDMV", report, ctx);
}

void report(const fs::path& discFolder, DiscReport::Lines& lines) { DiscReport::bluray(discFolder / "BDMV", lines); }

// Wraps a folder that already exists: only its path is set, and the file and directory lists stay
// empty.
std::variant<DiscKind::Made, std::string> built(const fs::path& discFolder) {
    DiscKind::Made made;
    made.folder = discFolder;
    return made;
}

using Args = EncoderSettings::Args;

void append(Args& args, const Args& more) { args.insert(args.end(), more.begin(), more.end()); }

// Appends text to the value that follows an option.
void extend(Args& args, const std::string& option, const std::string& text) {
    // Changes the value in place. If the option is missing, or is the last argument, nothing is
    // added and nothing is reported.
    auto found = std::find(args.begin(), args.end(), option);
    if (found != args.end() && found + 1 != args.end()) *(found + 1) += text;
}

// The picture's encoder: HEVC on a 4K disc, otherwise H.264 or (on request) MPEG-2, its peaks
// within the kind's video ceiling.
Args video(const EncoderSettings::Video& v, std::int64_t ceiling) {
    const Project& project = v.project;
    const Encoder::Target& t = v.target;
    // Peaks may reach one and a half times the average: 20,000,000 gives 30,000,000, while
    // 30,000,000 would give 45,000,000 and is cut to a ceiling of 38,000,000.
    std::int64_t maxv = std::min(v.rate * 3 / 2, ceiling);
    // A still needs only a group of one picture; otherwise a group lasts about one second, so
    // 23.976 fps gives 24.
    std::int64_t gop = v.still ? 1 : std::llround(t.fps);

    // The 4K test comes first, so the project's HD codec has no effect on such a disc.
    if (project.format == DiscFormat::uhdBluray) return Encoder::hevc(v.rate, maxv, gop, v.hdr10);
    if (project.hdCodec == HDCodec::mpeg2) {
        // The SD group size, as the HD MPEG-2 players expect it.
        return {"-c:v", "mpeg2video", "-b:v", std::to_string(v.rate), "-maxrate",
                std::to_string(maxv), "-bufsize", "9781248",
                "-g", std::to_string(v.group), "-bf", "2", "-flags", t.interlaced ? "+cgop+ildct+ilme" : "+cgop",
                "-alternate_scan", t.interlaced ? "1" : "0", "-dc", "10", "-sc_threshold", "1000000000"};
    }
    Args args = Encoder::x264(v.rate, maxv, std::min<std::int64_t>(maxv, 30'000'000), gop);
    // Woven pictures are coded as interlaced, top field first. The psf case stays progressive in
    // coding and is only flagged as interlaced. Both rely on the x264 arguments containing
    // -x264-params, since extend skips a missing option.
    if (t.weave) {
        extend(args, "-x264-params", ":tff=1");
        append(args, {"-flags", "+ildct+ilme"});
    } else if (t.psf) {
        extend(args, "-x264-params", ":fake-interlaced=1:pic-struct=1:tff=1");
    }
    return args;
}

// A BDAV transport stream written at a variable rate (its arrival times at the project's
// multiplex rate are given as it reaches the disk), its picture and main sound numbered as the
// clip information lists them.
Args mux(const Project&) {
    // Output stream 0 must be the picture and stream 1 the main sound, because the numbers are
    // assigned by position. They come from BlurayStreamID, which also supplies the sound and
    // subtitle numbering in encoder.
    const std::string picture = BlurayStreamID::text(BlurayStreamID::video);
    return {"-f", "mpegts", "-mpegts_m2ts_mode", "1", "-mpegts_pmt_start_pid", "0x100", "-mpegts_start_pid", picture,
            "-streamid", "0:" + picture, "-streamid", "1:" + BlurayStreamID::text(BlurayStreamID::sound(0)),
            "-mpegts_flags", "+system_b", "-pcr_period", "30", "-pat_period", "0.1", "-mpegts_copyts", "0"};
}

EncoderSettings encoder(const Project& project, std::int64_t ceiling) {
    const bool ultraHD = project.format == DiscFormat::uhdBluray;
    EncoderSettings e;
    // The ceiling is captured by value, as the callback outlives this call.
    e.video = [ceiling](const EncoderSettings::Video& v) { return video(v, ceiling); };
    e.mux = mux;
    e.lpcmCodec = "pcm_bluray";
    e.keepsHDR = ultraHD;
    e.fullHDSubtitles = ultraHD;
    e.soundStream = BlurayStreamID::sound;
    e.subtitleStream = BlurayStreamID::subtitle;
    e.stillMenuSeconds = 1.0;
    e.copy = ultraHD ? EncoderSettings::Copy::ultraHD : EncoderSettings::Copy::highDefinition;
    e.copiedSoundCeiling = 640'000;
    return e;
}

} // namespace

DiscKindFacts blurayFacts(const Project& project) {
    DiscKindFacts facts;
    facts.muxOverhead = 1.06;
    facts.lpcmRate = 2'304'000;
    facts.subtitleRate = 40'000;
    if (project.format == DiscFormat::uhdBluray) {
        // The 4K ceiling follows the disc size: the format's highest multiplex rate less
        // 10,000,000, which stays free for everything but the picture.
        facts.videoCeiling = project.format.maxMuxRate(project.discSize) - 10'000'000;
        facts.floorWithRate = 10'000'000;
    } else if (project.format == DiscFormat::hdDVD) {
        facts.videoCeiling = 15'000'000;
        facts.floorWithRate = 2'000'000;
    } else {
        facts.videoCeiling = 38'000'000;
        facts.floorWithRate = 4'000'000;
    }
    // Without a project rate the plan shares out no less than twice the floor.
    facts.floorWithout = 2 * facts.floorWithRate;
    facts.encodeWork = project.format == DiscFormat::uhdBluray ? 1.8 : project.hdCodec == HDCodec::h264 ? 0.35 : 0.3;
    // Comes after the branches because the settings keep a copy of the ceiling; a later change to
    // it would not reach them.
    facts.encoder = encoder(project, facts.videoCeiling);
    return facts;
}

// The table is filled once, on the first call, and every caller gets the same object. Anything
// that depends on a project therefore belongs in the facts function, not here.
const DiscKind& blurayKind() {
    static const DiscKind kind = [] {
        DiscKind k;
        k.author = author;
        k.check = check;
        k.report = report;
        k.highlightBytes = BlurayAuthor::buttonBytes;
        k.facts = blurayFacts;
        k.built = built;
        k.reportFolder = " (BDMV)";
        k.mostChapters = 999;
        k.rules.mostTitles = BlurayAuthor::mostTitles;
        k.rules.tooManyTitles = BlurayAuthor::tooManyTitles;
        return k;
    }();
    return kind;
}

} // namespace tamber
