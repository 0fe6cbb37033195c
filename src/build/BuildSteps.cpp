/*
 * Turns a planned project into a disc folder and then into an image. author() picks the author by
 * disc format and fills a Made, and makeImage() reads that Made to write the image. The DVD author
 * is called directly, while the other two come from a shared store that setAuthors() must fill
 * before such a disc is built.
 */
#include "build/BuildSteps.h"

#include "build/BuildContext.h"
#include "build/BuildError.h"
#include "build/BuildEstimate.h"
#include "build/Housekeeping.h"
#include "build/Locked.h"
#include "build/disc/UDFImageWriter.h"
#include "build/dvd/DVDAuthor.h"
#include "build/dvd/VideoTSOrder.h"
#include "model/AtomicWrite.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t imageHeadroom = 64'000'000;

// Built on first use, so authors can be installed at any point of start-up.
Locked<BuildSteps::Authors>& installed() {
    static Locked<BuildSteps::Authors> authors;
    return authors;
}

// The sentence for a disc kind whose author is not part of this program.
BuildError noAuthor(DiscFormat format) {
    return BuildError::tool("Building " + std::string(format.label()) + " discs is not part of this version of Tamber.");
}

// Files of 4,000,000,000 bytes in total need 4,064,000,000 free bytes with the headroom.
void checkRoomForImage(const BuildSteps::Made& made, const fs::path& into) {
    std::int64_t needed = imageHeadroom;
    for (const ImageFile& file : made.files) needed += file.size;
    std::error_code ec;
    const fs::space_info space = fs::space(into, ec);
    // The library reports an unknown amount as -1, which would become a negative number below and
    // refuse the image. Without a usable answer the image is attempted.
    if (ec || space.available == static_cast<std::uintmax_t>(-1)) return;
    const auto available = std::int64_t(space.available);
    if (available >= needed) return;
    throw BuildError::tool("Not enough space for the disc image: it needs " + BuildEstimate::size(needed) + ", and " +
                           BuildEstimate::size(available) +
                           " is free. The disc folder is ready; free some space and build again (finished encodes are "
                           "reused).");
}

} // namespace

void BuildSteps::setAuthors(Authors replacement) { installed().set(std::move(replacement)); }

BuildSteps::Made BuildSteps::author(BuildContext& ctx, std::int64_t rate) {
    const DiscFormat format = ctx.project.format;
    // A copy, so a later setAuthors() does not change the functions in the middle of a build.
    const Authors authors = installed().get();
    Made made;
    if (format == DiscFormat::vcd) {
        if (!authors.videoCD) throw noAuthor(format);
        made.vcdImage = authors.videoCD(ctx);
        made.folder = ctx.output;
        return made;
    }
    if (format == DiscFormat::dvd) {
        made.folder = DVDAuthor::build(ctx, rate);
        made.files = dvdFileOrder(made.folder);
        made.dirs = {{"AUDIO_TS"}, {"VIDEO_TS"}};
        return made;
    }
    // Both are tested before the encode, so a missing file order does not show up after the long
    // work.
    if (!authors.bluray || !authors.blurayFileOrder) throw noAuthor(format);
    made.folder = authors.bluray(ctx, rate);
    std::tie(made.files, made.dirs) = authors.blurayFileOrder(made.folder);
    made.udf = UDFVersion::v250;
    return made;
}

fs::path BuildSteps::makeImage(BuildContext& ctx, const Made& made, const fs::path& into) {
    if (made.vcdImage) return *made.vcdImage;

    const fs::path image = Housekeeping::imageFile(ctx.project, into);
    // The old image goes first, so its room counts as free in the check that follows.
    Housekeeping::removeOwned(image, into);
    checkRoomForImage(made, into);
    const UDFImageWriter writer(made.udf, ctx.project.discLabel);
    writer.write(
        made.files, made.dirs, image, [&](double fraction) { ctx.progress("Writing the disc image", fraction); },
        [&] { return ctx.cancelled(); });

    const fs::path layerBreak = Housekeeping::layerBreakFile(image);
    // Removed even when this disc has no layer break, or a file from an earlier build would
    // describe the new image.
    Housekeeping::removeOwned(layerBreak, into);
    if (ctx.layerBreak) {
        const std::string sector = std::to_string(*ctx.layerBreak);
        writeAtomically(layerBreak, "LayerBreak=" + sector + "\r\n" + image.filename().string() + "\r\n");
        ctx.log("Layer break at sector " + sector + ": written to " + layerBreak.filename().string() +
                " for ImgBurn; other burners: set the layer break to sector " + sector);
    }
    return image;
}

} // namespace tamber
