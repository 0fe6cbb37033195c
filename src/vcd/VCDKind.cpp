#include "vcd/VCDKind.h"

#include "vcd/VCDAuthor.h"
#include "vcd/VCDDisc.h"
#include "vcd/VCDLayout.h"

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

void check(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext&) {
    if (made.cueSheet) DiscCheck::vcd(*made.cueSheet, report);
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
        return k;
    }();
    return kind;
}

} // namespace tamber
