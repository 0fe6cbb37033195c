// Saving the report beside the disc folder. A report that cannot be written is logged and
// never stops the build.
#include "build/BuildContext.h"
#include "build/BuildSteps.h"
#include "build/DiscReport.h"
#include "build/Housekeeping.h"
#include "model/AtomicWrite.h"

namespace tamber::DiscReport {

std::optional<std::filesystem::path> save(const BuildContext& ctx, const BuildSteps::Made& made) {
    const std::filesystem::path file = Housekeeping::reportFile(made.folder);
    try {
        writeAtomically(file, text(made.folder, ctx.project.format, ctx.project.name, std::chrono::system_clock::now()));
    } catch (const std::exception& e) {
        ctx.log(std::string("The disc's report could not be saved: ") + e.what());
        return std::nullopt;
    }
    ctx.log("Report saved: " + file.string());
    return file;
}

} // namespace tamber::DiscReport
