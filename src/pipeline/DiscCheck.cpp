// The one entry of the finished-disc check: the branch for the disc's kind, the capacity test,
// the log lines, and the single error that stops the build before an image is made.
#include "pipeline/DiscCheckDetail.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "outcome/ReportText.h"
#include "model/Numbers.h"
#include "vcd/VCDDisc.h"
#include "udf/DiscSector.h"
#include "udf/UDFImageWriter.h"

namespace tamber::DiscCheck {

namespace fs = std::filesystem;

namespace {

const std::string stage = "Checking the disc";

std::string gigabytes(std::int64_t bytes) { return fixed(double(bytes) / 1e9, 2) + " GB"; }

// A Video CD's bin, or the laid-out image when there is a file list. A layout that fails would otherwise measure
// nothing and pass a disc that cannot be made, so the disc folder's files are measured instead.
std::int64_t discBytes(const BuildContext& ctx, const DiscKind::Made& made, Report& report) {
    if (made.image == DiscKind::Made::Image::cueSheet && made.cueSheet) return vcdBytes(*made.cueSheet);
    if (made.files.empty()) return folderBytes(made.folder);
    try {
        const UDFImageWriter writer(made.udf, ctx.inputs.project.discLabel);
        return writer.layout(made.files, made.dirs).totalSectors * discSectorBytes;
    } catch (const std::exception& e) {
        report.notes.push_back(std::string("the image could not be laid out (") + e.what() +
                               "), so the disc folder's files were measured instead");
        return folderBytes(made.folder);
    }
}

std::string failure(const std::vector<std::string>& problems) {
    std::string text = "The finished disc did not pass its check, so it was not made into an image or burned:";
    for (std::size_t i = 0; i < std::min<std::size_t>(problems.size(), 5); ++i) text += "\n\u2022 " + problems[i];
    if (problems.size() > 5) text += "\n\u2022 and " + std::to_string(problems.size() - 5) + " more (see the log)";
    return text;
}

} // namespace

void run(const BuildContext& ctx, const DiscKind::Made& made) {
    const DiscKind* kind = discKind(ctx.inputs.project.format);
    if (!kind || !kind->check) throw BuildError::check(notInThisVersion(ctx.inputs.project.format));
    run(ctx, made, *kind);
}

void run(const BuildContext& ctx, const DiscKind::Made& made, const DiscKind& kind) {
    ctx.progress(stage, 0);
    Report report;
    kind.check(made, report, ctx);

    const std::int64_t bytes = discBytes(ctx, made, report);
    const DiscSize size = ctx.inputs.project.discSize;
    if (bytes > size.bytes())
        report.problems.push_back("The disc needs " + gigabytes(bytes) + " but a " + std::string(size.label()) +
                                  " disc holds " + gigabytes(size.bytes()) +
                                  ". Lower the quality or choose a larger disc.");

    for (const std::string& note : report.notes) ctx.log("Disc check: " + note);
    ctx.progress(stage, 1);
    if (!report.problems.empty()) {
        for (const std::string& problem : report.problems) ctx.log("Disc check problem: " + problem);
        throw BuildError::check(failure(report.problems));
    }
    ctx.log("Disc check: passed (" + gigabytes(bytes) + ")");
}

std::int64_t folderBytes(const fs::path& folder) { return DiscReport::folderSize(folder).bytes; }

} // namespace tamber::DiscCheck
