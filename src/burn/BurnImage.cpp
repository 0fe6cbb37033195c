#include "burn/BurnImage.h"

#include "burn/BurnLog.h"
#include "burn/BurnTool.h"
#include "burn/Burners.h"
#include "burn/CDBurner.h"
#include "burn/DVDBurner.h"
#include "encode/BuildContext.h"
#include "encode/BuildError.h"
#include "media/Tools.h"

#include <algorithm>
#include <chrono>

namespace tamber {

namespace {

namespace fs = std::filesystem;

// Single-layer images: tamber-burn writes one closed track and reads it all back.
void burnWithLibburn(BuildContext& ctx, const fs::path& image, const std::vector<Burner>& drives) {
    const Burner drive = Burners::device(ctx.project.format, ctx.burner, drives);
    ctx.burnedOn = drive;
    ctx.log("Burning on " + drive.name + " (" + drive.media + ")");
    const int status = runBurnTool(
        ctx, Tools::executable("tamber-burn"),
        {"burn", image.string(), "-verifyburn", "-forceclose", "-puppetstrings", "-device", drive.id},
        [&ctx](std::string_view line) { BurnLog::burnLine(ctx, std::string(line)); });
    if (status != 0)
        throw BuildError::tool("Burning failed (is a blank disc in the drive?). The disc image is kept, so it can be "
                               "burned again.");
}

} // namespace

void burnImage(BuildContext& ctx, const fs::path& image, const std::vector<Burner>& drives) {
    if (ctx.burnRequest.cueSheet) return CDBurner::burn(image, ctx, drives);
    if (ctx.burnRequest.layerBreak) return DVDBurner::burn(image, *ctx.burnRequest.layerBreak, ctx, drives);
    burnWithLibburn(ctx, image, drives);
}

void burnAndLog(BuildContext& ctx, const fs::path& image, const fs::path& buildDir, const std::vector<Burner>& drives) {
    const auto start = std::chrono::system_clock::now();
    auto log = [&](const std::string& result) {
        Burners::appendLog(BurnLog::burnLogRow(ctx, image, start, std::chrono::system_clock::now(), result), buildDir);
    };
    try {
        burnImage(ctx, image, drives);
    } catch (const BuildError& error) {
        log(error.isCancelled() ? "Cancelled (the disc is probably unusable)" : "Failed: " + std::string(error.what()));
        throw;
    } catch (const std::exception& error) {
        log("Failed: " + std::string(error.what()));
        throw;
    }
    log("Burned and checked");
}

} // namespace tamber
