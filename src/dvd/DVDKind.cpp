#include "dvd/DVDKind.h"

#include "dvd/DVDAuthor.h"
#include "dvd/DVDCheck.h"
#include "dvd/DVDReport.h"
#include "dvd/VideoTSOrder.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

DiscKind::Made author(BuildContext& ctx, std::int64_t rate) {
    DiscKind::Made made = DVDAuthor::build(ctx, rate);
    made.files = dvdFileOrder(made.folder);
    made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
    made.udf = UDFVersion::v102;
    return made;
}

void check(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext& ctx) {
    DiscCheck::dvd(made.folder, report, ctx, made.layerBreak);
}

void report(const fs::path& discFolder, DiscReport::Lines& lines) { DiscReport::dvd(discFolder / "VIDEO_TS", lines); }

// The check of a disc built earlier measures its folder; the break is found again from its cells.
std::variant<DiscKind::Made, std::string> built(const fs::path& discFolder) {
    DiscKind::Made made;
    made.folder = discFolder;
    return made;
}

} // namespace

DiscKindFacts dvdFacts() {
    DiscKindFacts facts;
    facts.videoCeiling = 8'000'000;
    facts.floorWithRate = 1'000'000;
    facts.floorWithout = 2'000'000;
    facts.muxOverhead = 1.035;
    facts.lpcmRate = 1'536'000;
    facts.subtitleRate = 40'000;
    return facts;
}

const DiscKind& dvdKind() {
    static const DiscKind kind = [] {
        DiscKind k;
        k.author = author;
        k.check = check;
        k.report = report;
        k.facts = [](const Project&) { return dvdFacts(); };
        k.built = built;
        k.reportFolder = " (DVD-Video, VIDEO_TS)";
        return k;
    }();
    return kind;
}

} // namespace tamber
