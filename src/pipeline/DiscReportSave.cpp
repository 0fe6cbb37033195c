// Saving the report beside the disc folder. A report that cannot be written is logged and
// never stops the build.
#include "pipeline/DiscReportDetail.h"

#include "encode/BuildContext.h"
#include "model/AtomicFile.h"
#include "pipeline/Housekeeping.h"

namespace tamber::DiscReport {

std::optional<std::filesystem::path> save(const BuildContext& ctx, const DiscKind::Made& made) {
    return save(ctx, made, discKind(ctx.inputs.project.format));
}

std::optional<std::filesystem::path> save(const BuildContext& ctx, const DiscKind::Made& made, const DiscKind* kind) {
    const std::filesystem::path file = Housekeeping::reportFile(made.folder);
    try {
        // Made again by every build, so not flushed: a flush here would make the build wait for
        // the disk, with the disc image being written beside it.
        AtomicFile report(file, {.temporaryName = {}, .mode = {}, .flush = false, .create = true});
        report.write(text(made.folder, ctx.inputs.project.format, ctx.inputs.project.name, std::chrono::system_clock::now(), kind));
        report.commit();
    } catch (const std::exception& e) {
        ctx.log(std::string("The disc's report could not be saved: ") + e.what());
        return std::nullopt;
    }
    ctx.log("Report saved: " + file.string());
    return file;
}

} // namespace tamber::DiscReport
