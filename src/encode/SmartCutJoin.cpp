/*
 * Builds the trimmed stream from up to three pieces: an encoded head, a copied middle and an
 * encoded tail. join makes them in that order, checks the copied middle before spending time on
 * the tail, compares the kinds of all pieces, then concatenates them and checks the result. A
 * failed check is logged and returns false, while tool errors, file errors and cancellation throw.
 * The piece files live beside the output and are removed on every way out.
 */
#include "encode/SmartCut.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "encode/EncodeRunner.h"
#include "model/AtomicFile.h"
#include "model/Numbers.h"
#include "encode/Passthrough.h"
#include "media/ToolInput.h"
#include "model/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <string_view>
#include <unistd.h>

namespace tamber::SmartCut {

namespace {

constexpr size_t chunk = 8 * 1024 * 1024;

// Reads errno, so it must be called straight after the failing call, with nothing in between that
// could change it.
[[noreturn]] void fail(const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), path.string());
}

// A piece open for reading, closed on every path out.
class File {
public:
    explicit File(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) fail(path);
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return fd_; }
    // A failed close is reported like a failed read.
    void close(const std::filesystem::path& path) {
        int fd = fd_;
        // The descriptor is given up before closing, so a throw from here cannot make the
        // destructor close the same number a second time.
        fd_ = -1;
        if (::close(fd) != 0) fail(path);
    }

private:
    int fd_;
};

// Copies the first `length` bytes of one piece to the output.
void append(int out, const std::filesystem::path& outPath, const std::filesystem::path& piece, off_t length,
            std::vector<char>& buffer) {
    File in(piece);
    off_t left = length;
    while (left > 0) {
        ssize_t n = ::read(in.fd(), buffer.data(), size_t(std::min<off_t>(left, off_t(buffer.size()))));
        // A read interrupted by a signal has moved no data and is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(piece);
        if (n == 0) break;
        if (!writeAll(out, std::string_view(buffer.data(), size_t(n)))) fail(outPath);
        left -= n;
    }
    in.close(piece);
}

// The length to copy: an MPEG-2 piece that is not the last loses its sequence end code.
off_t lengthToCopy(const std::filesystem::path& piece, bool dropEndCode) {
    File in(piece);
    off_t length = ::lseek(in.fd(), 0, SEEK_END);
    if (length < 0) fail(piece);
    // The length test keeps the offset below from going negative. A 1000-byte piece ending in 00
    // 00 01 B7 is copied as 996 bytes, so a decoder does not meet an end of sequence in the middle
    // of the joined stream.
    if (dropEndCode && length > 3) {
        unsigned char tail[4];
        if (::pread(in.fd(), tail, 4, length - 4) != 4) fail(piece);
        if (tail[0] == 0 && tail[1] == 0 && tail[2] == 1 && tail[3] == 0xB7) length -= 4;
    }
    in.close(piece);
    return length;
}

} // namespace

void concatenate(const std::vector<std::filesystem::path>& files, const std::filesystem::path& out, bool mpeg2) {
    // Named only when whole. Not flushed: a join lost to a crash is simply made again.
    const AtomicFile::Options part{.temporaryName = "." + out.filename().string() + ".part", .mode = 0644,
                                   .flush = false, .create = true};
    try {
        AtomicFile output(out, part);
        std::vector<char> buffer(chunk);
        for (size_t i = 0; i < files.size(); ++i) {
            // The last file keeps its end code, since the stream really does end there.
            off_t length = lengthToCopy(files[i], mpeg2 && i + 1 < files.size());
            append(output.fd(), out, files[i], length, buffer);
        }
        output.commit();
    } catch (const WriteError& e) {
        // The atomic file's own error type is turned into the one that fail throws, so callers see
        // one type for reading and writing.
        throw std::system_error(e.error(), std::generic_category(), out.string());
    }
}

namespace {

// The three piece files, removed when the join ends whatever its outcome.
struct Pieces {
    // The destructor deletes by name, so a copy of this object would remove the files when it went
    // away; keep a single one for each join. A piece that was never written is no error here.
    std::filesystem::path head, mid, tail;
    ~Pieces() {
        std::error_code ignored;
        for (const auto& piece : {head, mid, tail}) std::filesystem::remove(piece, ignored);
    }
};

Pieces piecesBeside(const std::filesystem::path& out, const MediaItem& item, const std::string& ext) {
    auto folder = out.parent_path();
    std::string name = item.id.text() + "." + ext;
    return {folder / ("smart-head-" + name), folder / ("smart-mid-" + name), folder / ("smart-tail-" + name)};
}

std::string kindList(const std::vector<std::optional<std::string>>& kinds) {
    std::string text = "[";
    for (size_t i = 0; i < kinds.size(); ++i) text += (i ? ", " : "") + ("\"" + kinds[i].value_or("?") + "\"");
    return text + "]";
}

void stopWhenCancelled(const BuildContext& ctx) {
    if (ctx.cancelled()) throw BuildError::cancelled();
}

} // namespace

bool join(const MediaItem& item, const Project& project, const DiscKindFacts& disc, const Plan& plan,
          std::int64_t bitRate, double fps, std::int64_t total, const std::filesystem::path& out, BuildContext& ctx) {
    // The total comes from the item's duration and the plan's counts from its trim points, each
    // rounded separately, so a plan that disagrees is refused before any tool runs.
    if (plan.headFrames + plan.copyFrames + plan.tailFrames != total) return false;
    Stream kind = stream(project);
    Pieces files = piecesBeside(out, item, kind.ext);
    std::string label = "Cutting " + item.name;
    // The encoded pieces get four fifths of the title's rate: 8000000 becomes 6400000. Multiplying
    // first keeps the integer division from losing more than a fraction of a bit.
    std::int64_t rate = bitRate * 4 / 5;
    auto facts = Passthrough::cachedFacts(item.path);
    if (!facts) facts = Passthrough::facts(item.path);
    std::vector<std::filesystem::path> pieces;

    // The head: from the in point to the first clean group.
    if (plan.headFrames >= 1) {
        Encoder::spawnTool(reencodeArgs(item, project, disc, facts, rate, fps, item.trimIn(), plan.headFrames, 1, files.head),
                           plan.headFrames / fps, ctx, label);
        pieces.push_back(files.head);
    }

    // The middle: whole groups copied, then checked against the source.
    double from = plan.copyStartKey.value_or(plan.copyStart) + 0.5 / fps;
    Encoder::spawnTool({"-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-ss", fixed(from, 6), "-i",
                        toolInput(item.path), "-map", "0:v:0", "-frames:v", std::to_string(plan.copyFrames), "-c:v",
                        "copy", "-an", "-sn", "-f", kind.format, toolInput(files.mid)},
                       0, ctx, label);
    auto copied = frameCount(files.mid, kind.demuxer, &ctx);
    auto first = firstPicture(files.mid, kind.demuxer);
    auto expected = sourcePicture(item.path, plan.copyStart, fps);
    // Checked before the results are judged, so that a probe ended by cancelling is not logged as
    // a bad copy.
    stopWhenCancelled(ctx);
    // An absent frame count compares unequal and so fails too. The byte comparison catches a copy
    // of the right length that began at another group.
    if (copied != plan.copyFrames || !first || !expected || *first != *expected) {
        ctx.log(item.name + ": the copied picture does not start at its key frame");
        return false;
    }
    pieces.push_back(files.mid);

    // The tail: from the last clean group to the out point, its buffer starting a quarter full.
    if (plan.tailFrames >= 1) {
        // The tail begins at the time the first group left out of the copy is first shown, so no
        // picture is repeated or skipped.
        Encoder::spawnTool(reencodeArgs(item, project, disc, facts, rate, fps, plan.copyEnd, plan.tailFrames, 0.25, files.tail),
                           plan.tailFrames / fps, ctx, label);
        pieces.push_back(files.tail);
    }
    stopWhenCancelled(ctx);

    // Pieces of one kind only, joined and checked whole.
    std::vector<std::optional<std::string>> kinds;
    // The qualified name is needed because the local variable kind hides the function.
    for (const auto& piece : pieces) kinds.push_back(SmartCut::kind(piece, kind.demuxer));
    // The middle is always among the pieces, so there is a first kind to compare with; an
    // unreadable kind fails even when all are unreadable.
    bool alike = std::all_of(kinds.begin(), kinds.end(), [&](const auto& k) { return k && k == kinds.front(); });
    if (!alike) {
        ctx.log(item.name + ": the pieces differ: " + kindList(kinds));
        return false;
    }
    concatenate(pieces, out, kind.ext == "m2v");

    auto joined = frameCount(out, kind.demuxer, &ctx);
    stopWhenCancelled(ctx);
    if (joined != total) {
        ctx.log(item.name + ": the joined picture has the wrong number of frames");
        return false;
    }
    bool clean = decodesCleanly(out, kind.demuxer, &ctx);
    stopWhenCancelled(ctx);
    if (!clean) ctx.log(item.name + ": the joined picture does not decode cleanly");
    return clean;
}

} // namespace tamber::SmartCut
