#include "pipeline/DiscKinds.h"

#include "bluray/MenuGraphics.h"
#include "dvd/DVDAuthor.h"
#include "dvd/DVDCheck.h"
#include "dvd/DVDReport.h"
#include "dvd/VideoTSOrder.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

DiscKind::Made authorDVD(BuildContext& ctx, std::int64_t rate) {
    DiscKind::Made made;
    made.folder = DVDAuthor::build(ctx, rate);
    made.files = dvdFileOrder(made.folder);
    made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
    made.udf = UDFVersion::v102;
    return made;
}

void checkDVD(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext& ctx) {
    DiscCheck::dvd(made.folder, report, ctx);
}

void reportDVD(const fs::path& discFolder, DiscReport::Lines& lines) { DiscReport::dvd(discFolder / "VIDEO_TS", lines); }

const DiscKind dvd{authorDVD, checkDVD, reportDVD, nullptr};

// The Blu-ray kinds' menus are judged already; their author, check and report come later, and
// until then the build and the check refuse them with the one sentence.
const DiscKind bluray{nullptr, nullptr, nullptr, BlurayAuthor::buttonBytes};

} // namespace

const DiscKind* discKind(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::dvd: return &dvd;
    case DiscFormat::hdDVD:
    case DiscFormat::bluray:
    case DiscFormat::uhdBluray: return &bluray;
    case DiscFormat::vcd: return nullptr;
    }
    return nullptr;
}

std::string notInThisVersion(DiscFormat format) {
    return "Building " + std::string(format.label()) + " discs is not part of this version of Tamber.";
}

} // namespace tamber
