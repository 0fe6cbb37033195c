/*
 * Sends a finished image to the burner its request calls for and records how the attempt ended.
 * burnAndLog wraps burnImage: it owns the BurnResult that the burn fills in, and writes one log
 * row from it on success, cancellation or failure. Errors are rethrown after logging, so the
 * caller still sees them.
 */
#include "burn/BurnImage.h"

#include "burn/BurnLog.h"
#include "burn/BurnTool.h"
#include "burn/Burners.h"
#include "burn/CDBurner.h"
#include "burn/DVDBurner.h"
#include "encode/JobContext.h"
#include "outcome/BuildError.h"
#include "media/Tools.h"

#include <algorithm>
#include <chrono>

namespace tamber {

namespace {

namespace fs = std::filesystem;

// Single-layer images: tamber-burn writes one closed track and reads it all back.
void burnWithLibburn(const BurnRequest& request, JobContext& ctx, const fs::path& image,
                     const std::vector<Burner>& drives, BurnResult& burned) {
    // The drive is chosen and stored in burned before the tool starts, so the log row can name it
    // even if the burn fails.
    const Burner drive = Burners::device(request.format, request.burner, drives);
    burned.burnedOn = drive;
    ctx.log("Burning on " + drive.name + " (" + drive.media + ")");
    const int status = runBurnTool(
        ctx, Tools::executable("tamber-burn"),
        {"burn", image.string(), "-verifyburn", "-forceclose", "-puppetstrings", "-device", drive.id},
        [&ctx](std::string_view line) { BurnLog::burnLine(ctx, std::string(line)); });
    // Any nonzero exit status counts as a failed burn, including one from the read-back that
    // -verifyburn asks for.
    if (status != 0)
        throw BuildError::tool("Burning failed (is a blank disc in the drive?). The disc image is kept, so it can be "
                               "burned again.");
}

} // namespace

void burnImage(const BurnRequest& request, JobContext& ctx, const fs::path& image, const std::vector<Burner>& drives,
               BurnResult& burned) {
    // The cue sheet is tested first, so it decides even if a layer break is set as well.
    if (request.cueSheet) return CDBurner::burn(image, request.burner, ctx, drives, burned);
    if (request.layerBreak) return DVDBurner::burn(image, *request.layerBreak, request.burner, ctx, drives, burned);
    burnWithLibburn(request, ctx, image, drives, burned);
}

void burnAndLog(const BurnRequest& request, JobContext& ctx, const fs::path& image, const fs::path& buildDir,
                const std::vector<Burner>& drives) {
    const auto start = std::chrono::system_clock::now();
    // Declared outside the try so that the handlers can log whatever the burn had filled in before
    // it threw.
    BurnResult burned;
    // The end time is taken when this is called, so each row covers the time up to its own
    // outcome.
    auto log = [&](const std::string& result) {
        Burners::appendLog(BurnLog::burnLogRow(request, burned, image, start, std::chrono::system_clock::now(), result),
                           buildDir);
    };
    try {
        burnImage(request, ctx, image, drives, burned);
    } catch (const BuildError& error) {
        // BuildError has its own handler because it can tell a cancelled burn from a failed one.
        log(error.isCancelled() ? "Cancelled (the disc is probably unusable)" : "Failed: " + std::string(error.what()));
        throw;
    } catch (const std::exception& error) {
        log("Failed: " + std::string(error.what()));
        throw;
    }
    // Kept outside the try, so an error while writing this row is not logged as a failed burn.
    log("Burned and checked");
}

} // namespace tamber
