#include "bluray/BlurayKind.h"

#include "bluray/BlurayAuthor.h"
#include "bluray/BlurayCheck.h"
#include "bluray/BlurayReport.h"
#include "bluray/MenuGraphics.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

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

std::variant<DiscKind::Made, std::string> built(const fs::path& discFolder) {
    DiscKind::Made made;
    made.folder = discFolder;
    return made;
}

} // namespace

DiscKindFacts blurayFacts(const Project& project) {
    DiscKindFacts facts;
    facts.muxOverhead = 1.06;
    facts.lpcmRate = 2'304'000;
    facts.subtitleRate = 40'000;
    if (project.format == DiscFormat::uhdBluray) {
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
    return facts;
}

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
        return k;
    }();
    return kind;
}

} // namespace tamber
