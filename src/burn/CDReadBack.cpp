// The Video CD read back from the written disc through libcdio and compared with the bin.
#include "burn/BurnTool.h"
#include "burn/CDBurnerDetail.h"
#include "encode/JobContext.h"
#include "outcome/BuildError.h"
#include "vcd/CDSector.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace tamber::CDBurner {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t sectorBytes = CDSector::sectorBytes;
// What a Mode 2 read gives of each sector: the subheader onwards, sync and header left out.
constexpr std::int64_t blockBytes = 2336;
// Compared of each block: all of a form-1 sector (subheader, data, error codes); of a form-2
// (MPEG) sector the subheader and every data byte, leaving out only its last four, whose
// error-detection code a form-2 sector need not carry and a drive may fill in itself.
constexpr std::int64_t form1Compared = blockBytes;
constexpr std::int64_t form2Compared = 8 + CDSector::form2Bytes;
// The submode byte of the subheader (its third) marks a form-2 sector.
constexpr std::uint8_t form2Submode = 0x20;

std::int64_t comparedBytes(const char* block) {
    return (std::uint8_t(block[2]) & form2Submode) ? form2Compared : form1Compared;
}
// Sectors per read: well within what one command of any drive carries.
constexpr std::int64_t slice = 16;

struct Drive {
    void operator()(CdIo_t* drive) const { cdio_destroy(drive); }
};

std::unique_ptr<CdIo_t, Drive> open(const std::string& driveId) {
    // libcdio's warnings would reach the program's standard error; what matters here is whether
    // the disc reads back, which the comparison says.
    static const bool quiet = [] {
        cdio_loglevel_default = CDIO_LOG_ERROR;
        return true;
    }();
    (void)quiet;
    const bool image = driveId.starts_with("stdio:");
    return std::unique_ptr<CdIo_t, Drive>(cdio_open(devicePath(driveId).c_str(), image ? DRIVER_BINCUE : DRIVER_DEVICE));
}

} // namespace

std::optional<int> firstMismatch(const std::string& driveId, const fs::path& bin, const std::vector<TrackExtent>& tracks,
                                 JobContext& ctx) {
    std::int64_t total = 0;
    for (const TrackExtent& track : tracks) total += track.count;
    const auto disc = open(driveId);
    if (!disc) return 1;
    // Sectors past the disc's end would come back as whatever the read left in the buffer.
    const lsn_t leadOut = cdio_get_disc_last_lsn(disc.get());
    std::ifstream image(bin, std::ios::binary);
    std::vector<char> wanted(std::size_t(slice * sectorBytes)), got(std::size_t(slice * blockBytes));
    std::int64_t checked = 0;
    for (std::size_t place = 0; place < tracks.size(); ++place) {
        const TrackExtent& track = tracks[place];
        const int failed = int(place) + 1;
        if (leadOut == CDIO_INVALID_LSN || track.first + track.count > leadOut) return failed;
        image.seekg(std::streamoff(track.first * sectorBytes));
        for (std::int64_t verified = 0; verified < track.count;) {
            if (ctx.cancelled()) throw BuildError::cancelled();
            const std::int64_t n = std::min(slice, track.count - verified);
            image.read(wanted.data(), std::streamsize(n * sectorBytes));
            if (!image || image.gcount() != std::streamsize(n * sectorBytes)) return failed;
            if (cdio_read_mode2_sectors(disc.get(), got.data(), lsn_t(track.first + verified), true, uint32_t(n)) !=
                DRIVER_OP_SUCCESS)
                return failed;
            for (std::int64_t i = 0; i < n; ++i) {
                const char* theirs = got.data() + i * blockBytes;
                const char* ours = wanted.data() + i * sectorBytes + 16;
                if (!std::equal(theirs, theirs + comparedBytes(ours), ours)) return failed;
            }
            verified += n;
            checked += n;
            ctx.progress("Checking the Video CD", double(checked) / double(total));
        }
    }
    return std::nullopt;
}

} // namespace tamber::CDBurner
