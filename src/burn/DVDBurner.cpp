/*
 * Burns a dual-layer DVD image with growisofs and compares the disc with the image. burn() first
 * checks that the image is whole sectors with the layer break inside it, then picks a DVD drive
 * and runs the tool, passing its lines through progressOf() to tell progress from log text. After
 * an exit status of 0, readsBack() reads the device as an ordinary file beside the image, and the
 * disc is ejected before the outcome is reported.
 */
#include "burn/DVDBurner.h"
#include "udf/DiscSector.h"

#include "burn/BurnTool.h"
#include "burn/Burners.h"
#include "encode/JobContext.h"
#include "outcome/BuildError.h"
#include "media/Tools.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tamber::DVDBurner {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t sector = discSectorBytes;

// Compares the disc's first blocks with the whole image, a slice at a time, reporting progress.
bool readsBack(const fs::path& image, const std::string& device, std::int64_t blocks, JobContext& ctx) {
    std::ifstream want(image, std::ios::binary), got(device, std::ios::binary);
    if (!want || !got) return false;
    constexpr std::int64_t slice = 512;  // blocks: 1 MiB
    std::vector<char> a(std::size_t(slice * sector)), b(std::size_t(slice * sector));
    for (std::int64_t done = 0; done < blocks;) {
        if (ctx.cancelled()) throw BuildError::cancelled();
        // The last slice may be shorter: 1300 blocks are read as 512, 512 and 276. Only n blocks
        // are compared, so what an earlier slice left further back in the buffers does not matter.
        const std::int64_t n = std::min(slice, blocks - done);
        const auto bytes = std::streamsize(n * sector);
        want.read(a.data(), bytes);
        got.read(b.data(), bytes);
        // A short read of either file, from an early end or a read error, counts as a difference.
        // What the disc holds beyond the image's length is not looked at.
        if (want.gcount() != bytes || got.gcount() != bytes) return false;
        if (!std::equal(a.begin(), a.begin() + bytes, b.begin())) return false;
        done += n;
        ctx.progress("Checking the disc", double(done) / double(blocks));
    }
    return true;
}

} // namespace

std::optional<double> progressOf(std::string_view line) {
    const auto close = line.find("%)");
    if (close == std::string_view::npos) return std::nullopt;
    // Searching backwards from "%)" finds the bracket that belongs to the figure, even if the line
    // has others earlier. "1024/2048 (50.0%)" yields 0.5.
    const auto open = line.rfind('(', close);
    if (open == std::string_view::npos) return std::nullopt;
    double percent = 0;
    // Skipping spaces needs no bound of its own: the '%' at close stops it at the latest, and "(
    // %)" then fails in from_chars.
    const char* first = line.data() + open + 1;
    while (*first == ' ') ++first;  // growisofs right-aligns the figure
    const char* last = line.data() + close;
    const auto [end, ec] = std::from_chars(first, last, percent);
    // Written as a negated range so that "nan", which from_chars accepts and which fails both
    // comparisons, is refused too.
    if (ec != std::errc() || end != last || !(percent >= 0 && percent <= 100)) return std::nullopt;
    return percent / 100;
}

void burn(const fs::path& image, std::int64_t layerBreak, const std::optional<std::string>& burner, JobContext& ctx,
          const std::vector<Burner>& drives, BurnResult& burned) {
    // A whole image, with the break inside it.
    const auto size = std::int64_t(fs::file_size(image));
    const std::int64_t blocks = size / sector;
    // The break must leave blocks on both layers: with 4,000,000 blocks, 1 to 3,999,999 pass. The
    // remainder test ensures that blocks covers the whole file, so the read-back leaves no tail
    // unchecked.
    if (layerBreak >= blocks || size % sector != 0 || layerBreak <= 0)
        throw BuildError::tool("The disc image " + image.filename().string() + " is not a whole DVD-9 image (" +
                               std::to_string(size) + " bytes). Build it again.");

    // The drive, by its DVD capability.
    const Burner drive = Burners::device(Burners::Medium::dvd, burner, drives);
    // Set before growisofs runs, so a burn that fails or is cancelled still has its drive on
    // record.
    burned.burnedOn = drive;
    ctx.log("Burning the DVD-9 on " + (drive.name.empty() ? std::string("the DVD burner") : drive.name) +
            ", layer break at sector " + std::to_string(layerBreak));

    // 4-8. growisofs writes the disc with layer 0 ending at the break.
    const std::string device = devicePath(drive.id);
    std::string lastComplaint;
    const int status = runBurnTool(
        ctx, Tools::executable("growisofs"),
        {"-dvd-compat", "-use-the-force-luke=break:" + std::to_string(layerBreak), "-Z", device + "=" + image.string()},
        [&](std::string_view line) {
            if (const auto fraction = progressOf(line)) return ctx.progress("Burning the disc", *fraction);
            // The three characters of the ":-(" mark are dropped, and a later complaint replaces
            // an earlier one; the spaces left in front are trimmed only if the burn failed.
            if (line.starts_with(":-(")) lastComplaint = std::string(line.substr(3));
            if (!line.empty()) ctx.log(std::string(line));
        });
    if (status != 0) {
        while (!lastComplaint.empty() && lastComplaint.front() == ' ') lastComplaint.erase(lastComplaint.begin());
        throw BuildError::tool("Burning failed: " +
                               (lastComplaint.empty() ? std::string("the drive reported an error") : lastComplaint) +
                               " (is a blank double-layer DVD in the drive?). The image is kept.");
    }

    // Every block read back and compared with the image, then the disc comes out.
    const bool same = readsBack(image, device, blocks, ctx);
    // The tray opens whether or not the contents matched, but not before the comparison, which
    // reads from the same drive.
    ejectDisc(drive.id);
    if (!same)
        throw BuildError::tool("The DVD was written but does not read back the same as the image. Try another blank "
                               "DVD-R DL or DVD+R DL; the image is kept.");
    ctx.log("DVD-9 burned and read back: it matches the image");
}

} // namespace tamber::DVDBurner
