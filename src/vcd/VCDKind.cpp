#include "vcd/VCDKind.h"

#include "encode/BuildContext.h"
#include "vcd/VCDAuthor.h"
#include "vcd/VCDDisc.h"
#include "vcd/VCDLayout.h"
#include "model/Numbers.h"
#include "model/Words.h"

#include <algorithm>

namespace tamber {

namespace {

namespace fs = std::filesystem;

// The rate is fixed by the format, whatever the plan says.
DiscKind::Made author(BuildContext& ctx, std::int64_t) {
    DiscKind::Made made;
    made.image = DiscKind::Made::Image::cueSheet;
    made.cueSheet = VCDAuthor::build(ctx);
    made.folder = made.cueSheet->parent_path();
    return made;
}

void check(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext& ctx) {
    if (made.cueSheet) DiscCheck::vcd(*made.cueSheet, ctx.inputs.project.menus.size(), report);
}

// The first file in the folder whose extension is exactly ".cue", in name order so that the
// choice does not depend on the file system.
std::optional<fs::path> firstCueSheet(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".cue") found.push_back(it->path());
    if (found.empty()) return std::nullopt;
    return *std::min_element(found.begin(), found.end());
}

// The author writes the cue sheet into the disc folder; without one there is no disc to check,
// and measuring an empty folder would pass it.
std::variant<DiscKind::Made, std::string> built(const fs::path& discFolder) {
    DiscKind::Made made;
    made.folder = discFolder;
    made.image = DiscKind::Made::Image::cueSheet;
    made.cueSheet = firstCueSheet(discFolder);
    if (!made.cueSheet) return "There is no Video CD cue sheet in " + discFolder.string() + ". Build the disc first.";
    return made;
}

// One fixed MPEG-1 picture with MPEG-1 layer II sound in the Video CD's own multiplex.
EncoderSettings::Args video(const EncoderSettings::Video& v) {
    const std::string rate = std::to_string(VCDAuthor::videoRate / 1000) + "k";
    return {"-c:v", "mpeg1video", "-b:v", rate, "-minrate", rate, "-maxrate", rate, "-bufsize", "327680",
            "-g", std::to_string(v.group), "-bf", "2", "-flags", "+cgop", "-sc_threshold", "1000000000",
            "-c:a", "mp2", "-b:a", "224k", "-ar", "44100", "-ac", "2",
            "-f", "vcd", "-muxrate", "1411200", "-packetsize", "2324", "-muxpreload", "0.44"};
}

// cdrdao refuses a track under four seconds, and the burn would then blame the blank disc.
constexpr double shortestTrack = 4;  // seconds

std::vector<DiscKind::Rules::Problem> discLimits(const Project& disc) {
    std::vector<DiscKind::Rules::Problem> found;
    auto error = [&](std::string text) { found.push_back({true, std::move(text), std::nullopt}); };
    size_t chapters = 0;
    for (const MediaItem& item : disc.media) chapters += item.chapterTimes().size();
    if (chapters > 500)
        error("A Video CD can hold 500 chapters in all (counting each video's start); this Project has " +
              std::to_string(chapters) + ".");
    const size_t count = disc.media.size();
    if (count >= 99) {
        error("A Video CD can hold 98 video tracks; this Project has " + std::to_string(count) + ".");
    } else if (count > 32) {
        error("A Video CD made by Tamber can hold 32 videos; this Project has " + std::to_string(count) +
              ". Join some, or make two discs.");
    }
    for (const MediaItem& item : disc.media)
        if (item.duration() > 0 && item.duration() < shortestTrack)
            found.push_back({true,
                             quoted(item.name) + " lasts " + fixed(item.duration(), 1) +
                                 " s; a Video CD track must last at least 4 seconds to be burned. Lengthen it or "
                                 "leave it out.",
                             item.id});
    if (disc.menus.size() > 31)
        error("A Video CD made by Tamber can hold 31 menu pages; this Project has " + std::to_string(disc.menus.size()) +
              ".");
    return found;
}

DiscKind::Rules rules() {
    DiscKind::Rules r;
    r.discLimits = discLimits;
    r.noResume = " is Resume, which a Video CD cannot do: it goes back to the menu.";
    r.menuNote = "Video CD menus are still pictures chosen with the remote's number keys (1, 2, 3\u2026); Tamber "
                 "draws each button's number beside it.";
    return r;
}

EncoderSettings encoder() {
    EncoderSettings e;
    e.video = video;
    e.sampleRate = 44100;
    e.extraTracks = false;
    e.copy = EncoderSettings::Copy::never;
    e.neverCopied = "Video CD (always encoded to its fixed format)";
    return e;
}

} // namespace

DiscKindFacts vcdFacts() {
    DiscKindFacts facts;
    facts.videoCeiling = VCDAuthor::videoRate;
    facts.floorWithRate = VCDAuthor::videoRate / 2;
    facts.floorWithout = VCDAuthor::videoRate;
    facts.muxOverhead = 1.0;
    facts.lpcmRate = 0;
    facts.subtitleRate = 40'000;
    facts.fixedVideoRate = true;
    facts.encodeWork = 0.12;
    facts.encoder = encoder();
    return facts;
}

const DiscKind& vcdKind() {
    static const DiscKind kind = [] {
        DiscKind k;
        k.author = author;
        k.check = check;
        k.report = DiscReport::vcd;
        k.facts = [](const Project&) { return vcdFacts(); };
        k.built = built;
        k.folderSuffix = " (Video CD)";
        k.rules = rules();
        return k;
    }();
    return kind;
}

} // namespace tamber
