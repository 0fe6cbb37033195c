/*
 * Streams a Video CD image to disk in one pass: system area, segments, then tracks. Writer builds
 * each sector for the current lsn_ and hands it to put, which buffers it and moves lsn_ on, so a
 * sector's address always matches its place in the file. systemArea supplies the payloads of the
 * fixed sectors at the front, and packs copies encoded MPEG files in, one pack per sector. Nothing
 * seeks back, so the layout's positions must rise in the order run visits them.
 */
#include "vcd/BinWriter.h"

#include "encode/JobContext.h"
#include "outcome/BuildError.h"
#include "vcd/CDSector.h"
#include "vcd/StreamScan.h"
#include "vcd/VCDAuthorDetail.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tamber::VCDAuthor {

namespace {

namespace fs = std::filesystem;

// One less than 512 * 2352 = 1,204,224, so the "greater than" test in put fires as the 512th
// sector lands.
constexpr size_t flushAbove = 1'204'223;  // 512 sectors of 2352 bytes
constexpr int progressEvery = 2000;
const std::string stage = "Writing the Video CD";

// Submodes as the table of sector kinds gives them; CDSector::form2 adds the form-2 bit.
constexpr std::uint8_t endOfFile = 0x80, realTime = 0x40, data = 0x08, video = 0x02, audio = 0x04,
                       endOfRecord = 0x01;

// Reads errno, so it must be called straight after the system call that failed.
BuildError systemError(const std::string& what, const fs::path& file) {
    return BuildError::tool(what + " " + file.string() + ": " + std::strerror(errno) + ".");
}

// Owns one file descriptor. It cannot be copied, since two owners would close the same number
// twice.
class Descriptor {
public:
    Descriptor(const fs::path& file, int flags, const std::string& failure) : fd_(::open(file.c_str(), flags | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw systemError(failure, file);
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }
    // The checked close of a written file: a full disk can show itself only here.
    bool close() {
        const int fd = fd_;
        // Cleared before the result is known, so the destructor does not close the number again
        // even when this close fails.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

class Writer {
public:
    Writer(const BinImage& image, JobContext& ctx)
        : image_(image), ctx_(ctx), out_(image.file, O_WRONLY | O_CREAT | O_TRUNC, "Tamber could not write the Video CD image") {
        // Room for one sector beyond the threshold, so the buffer does not grow while sectors are
        // added.
        buffer_.reserve(flushAbove + CDSector::sectorBytes);
    }

    void run() {
        const auto table = systemArea(image_);
        // The loop has no step of its own because put advances lsn_. Sectors missing from the
        // table are written as empty form-1 sectors.
        for (; lsn_ < image_.layout.segStart;) {
            const auto found = table.find(lsn_);
            if (found == table.end()) put(CDSector::form1(lsn_, {}, 0, 0, 0));
            else put(CDSector::form1(lsn_, found->second.first, found->second.second, 0, 0));
        }
        // Each segment is filled up to whole items: with 150-sector items, 200 packs in a two-item
        // segment are followed by 100 empty sectors.
        for (const Segment& segment : image_.layout.segments) {
            packs(segment.mpeg, segment.packs);
            while (lsn_ < segment.start + segment.count * itemSectors) emptyForm2(realTime);
        }
        while (lsn_ < image_.layout.end) put(CDSector::form1(lsn_, {}, 0, 0, 0));
        for (const Track& track : image_.layout.tracks) {
            while (lsn_ < track.firstPack()) emptyForm2(realTime);
            packs(track.mpeg, track.packs);
            // Starts at 1 because the sector after the loop is the last of the rearMargin sectors
            // and carries the end-of-file bits.
            for (int i = 1; i < rearMargin; ++i) emptyForm2(realTime);
            emptyForm2(endOfFile | realTime | endOfRecord);
        }
        // Writes what is left below the threshold; it has to come before the close.
        flush();
        if (!out_.close()) throw systemError("Tamber could not finish the Video CD image", image_.file);
    }

private:
    void emptyForm2(std::uint8_t submode) { put(CDSector::form2(lsn_, nullptr, submode, 0, 0, 0)); }

    void packs(const fs::path& mpeg, int count) {
        Descriptor in(mpeg, O_RDONLY, "Tamber could not open");
        Bytes pack(packBytes);
        for (int p = 0; p < count; ++p) {
            // The layout was fixed from the measured pack count, so a short file cannot be padded
            // over and stops the build.
            if (readPack(in.fd(), pack) != pack.size())
                throw BuildError::tool(mpeg.filename().string() +
                                       " changed while the Video CD was being written. Build again.");
            const std::uint8_t id = streamID(pack);
            std::uint8_t submode = realTime, coding = 0;
            // The comma joins both assignments under the one condition. Ids E0 to EF are MPEG
            // video and C0 to DF MPEG audio; other packs keep the plain real-time submode and
            // coding 0.
            if (id >= 0xE0 && id <= 0xEF) submode |= video, coding = 0x0F;
            else if (id >= 0xC0 && id <= 0xDF) submode |= audio, coding = 0x7F;
            // The last pack closes the file: a video pack goes from 0x42 to 0xC3, and form2 then
            // adds its bit to make 0xE3.
            if (p == count - 1) submode |= endOfFile | endOfRecord;
            put(CDSector::form2(lsn_, &pack, submode, coding, 1, 1));
        }
    }

    // read may return less than was asked, so it loops until the pack is full. A result shorter
    // than the pack means the file ended.
    size_t readPack(int fd, Bytes& pack) {
        size_t got = 0;
        while (got < pack.size()) {
            const ssize_t n = ::read(fd, pack.data() + got, pack.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw BuildError::tool("Tamber could not read an encoded file: " + std::string(std::strerror(errno)) + ".");
            if (n == 0) break;
            got += size_t(n);
        }
        return got;
    }

    void put(const Bytes& sector) {
        buffer_.insert(buffer_.end(), sector.begin(), sector.end());
        ++lsn_;
        if (buffer_.size() > flushAbove) flush();
        // Cancelling and progress are looked at only here, so a cancel takes effect at the next
        // multiple of 2000 sectors.
        if (lsn_ % progressEvery != 0) return;
        if (ctx_.cancelled()) throw BuildError::cancelled();
        ctx_.progress(stage, image_.layout.total > 0 ? double(lsn_) / image_.layout.total : 1.0);
    }

    // write may accept only part of the buffer, so it continues from done; an interrupted call is
    // simply repeated.
    void flush() {
        size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t n = ::write(out_.fd(), buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw systemError("Tamber could not write the Video CD image", image_.file);
            done += size_t(n);
        }
        buffer_.clear();
    }

    const BinImage& image_;
    JobContext& ctx_;
    Descriptor out_;
    Bytes buffer_;
    int lsn_ = 0;
};

// Returns fewer than n bytes at the end and none past it; form1 fills the rest of the sector with
// zeros. A 5000-byte table gives 2048, 2048 and 904.
Bytes slice(const Bytes& bytes, size_t from, size_t n) {
    if (from >= bytes.size()) return {};
    return Bytes(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), from + n)));
}

} // namespace

// Maps an LSN to its payload and submode. A table spanning several sectors carries the end-of-file
// and end-of-record bits on its last sector only.
std::map<int, std::pair<Bytes, std::uint8_t>> systemArea(const BinImage& image) {
    std::map<int, std::pair<Bytes, std::uint8_t>> table;
    const std::uint8_t last = endOfFile | data | endOfRecord;
    for (auto& [lsn, bytes] : image.iso.structures())
        table[lsn] = {bytes, lsn == 16 ? std::uint8_t(data | endOfRecord) : last};
    table[infoLSN] = {image.info, last};
    table[entriesLSN] = {image.entries, last};
    // The lot fills the whole gap up to psdLSN, however short its data is.
    const int lotSectors = psdLSN - lotLSN;
    for (int i = 0; i < lotSectors; ++i)
        table[lotLSN + i] = {slice(image.lot, size_t(i) * 2048, 2048), i == lotSectors - 1 ? last : data};
    for (int i = 0; i < image.layout.psdSectors; ++i)
        table[psdLSN + i] = {slice(image.psd, size_t(i) * 2048, 2048), i == image.layout.psdSectors - 1 ? last : data};
    return table;
}

void writeBin(const BinImage& image, JobContext& ctx) {
    std::error_code ignored;
    // A failed removal is ignored because Writer's open creates or truncates the file anyway, and
    // throws if it cannot.
    fs::remove(image.file, ignored);
    Writer(image, ctx).run();
}

} // namespace tamber::VCDAuthor
