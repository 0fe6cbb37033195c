#include "pipeline/DiscKinds.h"

#include "bluray/BlurayAuthor.h"
#include "bluray/BlurayCheck.h"
#include "bluray/BlurayReport.h"
#include "bluray/MenuGraphics.h"
#include "dvd/DVDAuthor.h"
#include "dvd/DVDCheck.h"
#include "dvd/DVDReport.h"
#include "dvd/VideoTSOrder.h"
#include "pipeline/VCDDisc.h"
#include "vcd/VCDAuthor.h"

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

// HD Blu-ray, 4K Blu-ray and "HD DVD" are all one BDMV folder in a UDF 2.50 image.
DiscKind::Made authorBluray(BuildContext& ctx, std::int64_t rate) {
    DiscKind::Made made;
    made.folder = BlurayAuthor::build(ctx, rate);
    BlurayAuthor::Order order = BlurayAuthor::fileOrder(made.folder);
    made.files = std::move(order.files);
    made.dirs = std::move(order.dirs);
    made.udf = UDFVersion::v250;
    return made;
}

void checkBluray(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext& ctx) {
    DiscCheck::bluray(made.folder / "BDMV", report, ctx);
}

void reportBluray(const fs::path& discFolder, DiscReport::Lines& lines) { DiscReport::bluray(discFolder / "BDMV", lines); }

const DiscKind bluray{authorBluray, checkBluray, reportBluray, BlurayAuthor::buttonBytes};

// A Video CD is a bin and cue image in its disc folder: no file list, and no UDF image after it.
// Its rate is fixed by the format, whatever the plan says.
DiscKind::Made authorVCD(BuildContext& ctx, std::int64_t) {
    DiscKind::Made made;
    made.vcdImage = VCDAuthor::build(ctx);
    made.folder = made.vcdImage->parent_path();
    return made;
}

void checkVCD(const DiscKind::Made& made, DiscCheck::Report& report, const BuildContext&) {
    if (made.vcdImage) DiscCheck::vcd(*made.vcdImage, report);
}

const DiscKind vcd{authorVCD, checkVCD, DiscReport::vcd, nullptr};

} // namespace

const DiscKind* discKind(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::dvd: return &dvd;
    case DiscFormat::vcd: return &vcd;
    case DiscFormat::hdDVD:
    case DiscFormat::bluray:
    case DiscFormat::uhdBluray: return &bluray;
    }
    return nullptr;
}

std::string notInThisVersion(DiscFormat format) {
    return "Building " + std::string(format.label()) + " discs is not part of this version of Tamber.";
}

} // namespace tamber
