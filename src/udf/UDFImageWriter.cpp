/*
 * Computes where the sectors of a disc image go and then writes them, so a dry run and a real
 * write share one calculation. lay() builds and checks the tree, and plan() stores block numbers
 * in its nodes and in a Plan, which the writing methods only read. Volume structures go out first,
 * then the partition's descriptors, the file data and the closing anchor. A file's dataBlock
 * counts from partitionStart; entries and directories do so in v102 but count from the metadata
 * partition in v250, and isoBlock is a sector of the image.
 */
#include "udf/UDFImageWriter.h"

#include "udf/UDFError.h"
#include "udf/ISO9660Bridge.h"
#include "udf/ImageOutput.h"
#include "udf/UDFFileStructures.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tamber {

namespace fs = std::filesystem;

namespace {

// Rounds up to whole sectors: 0 bytes need 0, 2048 need 1 and 2049 need 2.
std::int64_t blocksOf(std::int64_t bytes) { return (bytes + 2047) / 2048; }

// Makes the key of UDFLayout::fileStarts, so a change here changes what callers have to look up.
// No slash is put in front of the first component.
std::string joined(const std::vector<std::string>& path) {
    std::string key;
    for (const auto& component : path) key += (key.empty() ? "" : "/") + component;
    return key;
}

// Names that the one-byte length fields cannot hold, and (for the ISO 9660 bridge, whose sizes
// are 32 bits) files of 4 GiB or more, cannot be described; refuse them rather than write a
// disc whose directories lie.
void checkNames(const UDFNode& dir, UDFVersion version) {
    for (const auto& child : dir.children) {
        // fid() records the length plus one for the leading compression byte in a single byte, so
        // 254 is the longest name that fits (254 + 1 = 255). Bytes of 0x80 and above don't count,
        // since asciiName drops them.
        bool udfTooLong = UDFFileStructures::asciiName(child->name).size() > 254;
        bool isoTooLong = version == UDFVersion::v102 && ISO9660Bridge::identifier(*child).size() > 222;
        if (udfTooLong || isoTooLong) {
            throw UDFError::layout("The name " + child->name + " is too long for a disc image.");
        }
        // A size of 4,294,967,295 bytes still passes; one byte more does not fit in 32 bits.
        if (version == UDFVersion::v102 && child->dataBytes > 0xFFFFFFFFLL) {
            throw UDFError::layout(child->name + " is too large for a DVD image.");
        }
        if (child->isDir) checkNames(*child, version);
    }
}

// One source file, read front to back.
class Source {
public:
    // Owns the descriptor from here to the destructor. When opening fails the constructor throws,
    // so the destructor does not run and there is nothing to close.
    explicit Source(fs::path path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) fail(errno);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~Source() { ::close(fd_); }
    int fd() const { return fd_; }
    // A copy would close the same descriptor a second time.
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Fills `count` bytes unless the file ends first; returns how many were read.
    size_t read(std::uint8_t* into, size_t count) {
        // One ::read may return less than was asked without being at the end, so the loop goes on
        // until the count is full or a read gives 0. An interrupted call is simply repeated.
        size_t total = 0;
        while (total < count) {
            ssize_t n = ::read(fd_, into + total, count - total);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(errno);
            if (n == 0) break;
            total += size_t(n);
        }
        return total;
    }

private:
    // Takes the error number by value, because building the message could change errno.
    [[noreturn]] void fail(int error) {
        throw UDFError::write(path_.filename().string() + " could not be read: " +
                               std::system_category().message(error) + ".");
    }

    fs::path path_;
    int fd_ = -1;
};

} // namespace

// The numbers that belong to the image as a whole; those of single files and directories are kept
// in their nodes. The fields marked for one version stay 0 in the other.
struct UDFImageWriter::Plan {
    std::int64_t pathTableBytes = 0;   // S, v102
    std::int64_t pathTableSectors = 0; // T, v102
    std::int64_t partitionStart = 0;   // P
    std::int64_t partitionBlocks = 0;  // L
    std::int64_t metadataBlocks = 0;   // M, v250
    std::int64_t nextUniqueID = 16;

    // After the partition come 256 sectors and then the closing anchor, hence 257. With
    // partitionStart 257 and 69 blocks the image has 583 sectors and the anchor is in sector 582.
    std::int64_t totalSectors() const { return partitionStart + partitionBlocks + 257; }
};

UDFImageWriter::UDFImageWriter(UDFVersion version, std::string label)
    : UDFImageWriter(version, std::move(label), ImageTime::now()) {}

UDFImageWriter::UDFImageWriter(UDFVersion version, std::string label, ImageTime now)
    : descriptors_(version, label.empty() ? std::string("TAMBER") : std::move(label), now) {}

// Changes the tree: it fills in the IDs, block numbers and directory sizes that the writers record
// later, so it has to run before them.
UDFImageWriter::Plan UDFImageWriter::plan(UDFTree& tree) const {
    Plan plan;
    bool v102 = version() == UDFVersion::v102;

    // Unique IDs: the root keeps 0, then directories in directory order, then files in list order.
    for (UDFNode* dir : tree.dirs) {
        // With one directory below the root and two files, the directory gets 16, the files 17 and
        // 18, and nextUniqueID ends at 19, which writeVolume records in the integrity descriptor.
        if (dir->parent) dir->uniqueID = plan.nextUniqueID++;
    }
    for (UDFNode* file : tree.files) file->uniqueID = plan.nextUniqueID++;

    // The ISO 9660 path tables and directory extents come first; the partition follows them.
    plan.partitionStart = 257;
    if (v102) {
        // Only the size of the table is used here, as the directories have no isoBlock yet.
        // writeVolume builds the table again once they do.
        plan.pathTableBytes = std::int64_t(ISO9660Bridge::isoPathTable(tree.dirs, true).size());
        plan.pathTableSectors = blocksOf(plan.pathTableBytes);
        // Two tables of equal size, one for each byte order, stand before the directories.
        std::int64_t sector = 257 + 2 * plan.pathTableSectors;
        for (UDFNode* dir : tree.dirs) {
            dir->isoDirBytes = ISO9660Bridge::directoryBytes(*dir);
            dir->isoBlock = sector;
            sector += dir->isoDirBytes / 2048;
        }
        plan.partitionStart = sector;
    }

    // Blocks 0 and 1 hold the file set descriptor and its terminator.
    std::int64_t next = 2;
    for (UDFNode* dir : tree.dirs) {
        // A directory's entry is followed directly by its data. A root whose only child is
        // VIDEO_TS has its entry in block 2 and 40 + 48 = 88 bytes of data in block 3, so the next
        // directory's entry is in block 4.
        dir->feBlock = next;
        dir->dataBlock = next + 1;
        dir->dataBytes = UDFFileStructures::directoryBytes(*dir);
        next = dir->dataBlock + std::max<std::int64_t>(1, blocksOf(dir->dataBytes));
    }
    for (UDFNode* file : tree.files) file->feBlock = next++;

    // v250: what was counted so far is the metadata partition; it and its mirror, each rounded
    // up to the allocation unit of 32 blocks, follow the two metadata file entries.
    if (!v102) {
        // For a root and one file, next is 5 here, which rounds up to 32 metadata blocks. The two
        // entries and both copies take 2 * 32 + 2 = 66 blocks, so file data starts at block 66.
        plan.metadataBlocks = (next + 31) / 32 * 32;
        next = 2 * plan.metadataBlocks + 2;
    }

    for (UDFNode* file : tree.files) {
        // Files lie back to back in list order. An empty file takes no block and therefore shares
        // its dataBlock with the file after it.
        file->dataBlock = next;
        next += blocksOf(file->dataBytes);
    }
    plan.partitionBlocks = next;
    return plan;
}

// The tree of a file list with its planned blocks, and the layout it gives.
struct UDFImageWriter::Laid {
    UDFTree tree;
    Plan plan;
    UDFLayout layout;
};

UDFImageWriter::Laid UDFImageWriter::lay(const std::vector<ImageFile>& files,
                                         const std::vector<std::vector<std::string>>& emptyDirs) const {
    // Checked before the tree is built, since a file is placed in it by the components of its
    // path.
    for (const auto& file : files) {
        if (file.path.empty()) throw UDFError::layout("A file of the disc image has no name.");
    }
    Laid laid{UDFTree::build(files, emptyDirs), {}, {}};
    checkNames(*laid.tree.root, version());
    laid.plan = plan(laid.tree);
    laid.layout.totalSectors = laid.plan.totalSectors();
    for (const UDFNode* file : laid.tree.files) {
        // dataBlock counts from the start of the partition, while callers get sectors of the
        // image.
        laid.layout.fileStarts.emplace(joined(file->file->path), file->dataBlock + laid.plan.partitionStart);
    }
    return laid;
}

UDFLayout UDFImageWriter::layout(const std::vector<ImageFile>& files,
                                 const std::vector<std::vector<std::string>>& emptyDirs) const {
    return lay(files, emptyDirs).layout;
}

UDFLayout UDFImageWriter::write(const std::vector<ImageFile>& files,
                                const std::vector<std::vector<std::string>>& emptyDirs, const fs::path& to,
                                const std::function<void(double)>& progress,
                                const std::function<bool()>& cancelled,
                                const std::function<void()>& beforeSaving) const {
    // Runs before the output is created, so a list that cannot be laid out throws before the
    // target path is used.
    const Laid laid = lay(files, emptyDirs);
    const Plan& plan = laid.plan;
    ImageOutput out(to);
    writeVolume(out, laid.tree, plan);
    writePartition(out, laid.tree, plan);
    copyData(out, laid.tree, plan, progress, cancelled);
    out.put(plan.totalSectors() - 1, descriptors_.anchor(plan.totalSectors() - 1));
    // The last sector has been put by now, but finish() has not run, so an exception from this
    // callback still keeps the image from being completed.
    if (beforeSaving) beforeSaving();
    out.finish(plan.totalSectors() * 2048);
    return laid.layout;
}

void UDFImageWriter::writeVolume(ImageOutput& out, const UDFTree& tree, const Plan& plan) const {
    bool v102 = version() == UDFVersion::v102;
    const auto& d = descriptors_;
    ISO9660Bridge iso(label(), now());
    // The second path table, directly after the first one at 257.
    std::int64_t pathM = 257 + plan.pathTableSectors;

    if (v102) {
        out.put(16, iso.isoPVD(*tree.root, 257, pathM, plan.pathTableBytes, plan.totalSectors()));
        out.put(17, ISO9660Bridge::isoTerminator());
    }
    // In v102 the ISO 9660 descriptors occupy sectors 16 and 17, which moves the three recognition
    // descriptors to 18 to 20.
    std::int64_t recognition = v102 ? 18 : 16;
    for (int i = 0; i < 3; ++i) out.put(recognition + i, d.recognition(i));

    // The descriptor sequence is recorded twice with the same contents. Both copies have to be
    // built separately, because a descriptor's tag carries the sector it lies in.
    for (std::int64_t s : {32, 48}) {
        out.put(s, d.primaryVD(s, 0));
        out.put(s + 1, d.implUseVD(s + 1, 1));
        out.put(s + 2, d.partitionDesc(s + 2, 2, plan.partitionStart, plan.partitionBlocks));
        out.put(s + 3, d.logicalVD(s + 3, 3));
        out.put(s + 4, d.unallocatedSpace(s + 4, 4));
        out.put(s + 5, d.terminator(s + 5));
    }
    out.put(64, d.lvid(64, std::int64_t(tree.files.size()), std::int64_t(tree.dirs.size()), plan.nextUniqueID,
                       plan.partitionBlocks, plan.metadataBlocks));
    out.put(65, d.terminator(65));
    out.put(256, d.anchor(256));

    if (!v102) return;
    out.put(257, ISO9660Bridge::isoPathTable(tree.dirs, true));
    out.put(pathM, ISO9660Bridge::isoPathTable(tree.dirs, false));
    for (const UDFNode* dir : tree.dirs) out.put(dir->isoBlock, iso.isoDirectory(*dir, plan.partitionStart));
}

void UDFImageWriter::writePartition(ImageOutput& out, const UDFTree& tree, const Plan& plan) const {
    bool v102 = version() == UDFVersion::v102;
    // The partition reference under which entries and directories are found: 0 is the physical
    // partition, 1 the metadata partition.
    int pref = v102 ? 0 : 1;
    UDFFileStructures udf(descriptors_);

    // Block numbers in here are relative to the partition that holds the structures, not to the
    // image. That is why the same bytes can be put at both places in v250.
    std::vector<std::pair<std::int64_t, Bytes>> structures;
    structures.emplace_back(0, udf.fsd(0, *tree.root, pref));
    structures.emplace_back(1, descriptors_.terminator(1));
    for (const UDFNode* dir : tree.dirs) {
        structures.emplace_back(dir->feBlock, udf.fileEntry(*dir, dir->feBlock, pref));
        ByteWriter data{udf.directoryData(*dir, pref)};
        // directoryData returns just the descriptors, so the rest of the last block is filled up
        // here.
        data.align(2048);
        structures.emplace_back(dir->dataBlock, std::move(data.data));
    }
    for (const UDFNode* file : tree.files) structures.emplace_back(file->feBlock, udf.fileEntry(*file, file->feBlock, pref));

    // v102: the structures lie in the physical partition. v250: in the metadata partition,
    // which starts after the two metadata file entries and is recorded twice.
    std::int64_t base = v102 ? plan.partitionStart : plan.partitionStart + 2;
    for (const auto& [block, bytes] : structures) out.put(base + block, bytes);
    if (v102) return;

    std::int64_t m = plan.metadataBlocks;
    // With m = 32, the first entry points to blocks 2 to 33 and the mirror's entry to blocks 34 to
    // 65, just where the two loops put the structures.
    out.put(plan.partitionStart, udf.metadataFE(0, UDFFileStructures::metadataType, 2, m));
    out.put(plan.partitionStart + 1, udf.metadataFE(1, UDFFileStructures::metadataMirrorType, m + 2, m));
    for (const auto& [block, bytes] : structures) out.put(plan.partitionStart + m + 2 + block, bytes);
}

void UDFImageWriter::copyData(ImageOutput& out, const UDFTree& tree, const Plan& plan,
                              const std::function<void(double)>& progress,
                              const std::function<bool()>& cancelled) const {
    std::int64_t total = 0;
    std::int64_t largest = 0;
    for (const UDFNode* file : tree.files) {
        total += file->dataBytes;
        largest = std::max(largest, file->dataBytes);
    }
    std::int64_t denominator = std::max<std::int64_t>(total, 1);
    // Data goes kernel to kernel like a plain copy; the buffer exists only when that is refused.
    bool kernelCopy = true;
    std::vector<std::uint8_t> buffer;
    static const std::uint8_t zeros[discSectorBytes] = {};
    std::int64_t written = 0;

    for (const UDFNode* file : tree.files) {
        const ImageFile& image = *file->file;
        Source source(image.source);
        std::int64_t offset = (file->dataBlock + plan.partitionStart) * 2048;
        std::int64_t copied = 0;
        while (copied < image.size) {
            if (cancelled && cancelled()) throw UDFError::cancelled();
            auto want = size_t(std::min(chunkBytes, image.size - copied));
            // No value means that the kernel refused the copy. From then on kernelCopy stays false
            // for the remaining files too, and this same chunk is repeated through the buffer.
            std::optional<size_t> n = kernelCopy ? out.copyFrom(source.fd(), offset + copied, want) : std::nullopt;
            if (!n) {
                kernelCopy = false;
                // Sized by the largest file, so small images don't allocate a full chunk. Later
                // calls ask for the same size and change nothing.
                buffer.resize(size_t(std::min(chunkBytes, largest)));
                n = source.read(buffer.data(), want);
                out.write(offset + copied, buffer.data(), *n);
            }
            // The source ended before its listed size; the length check below turns this into an
            // error.
            if (*n == 0) break;
            copied += std::int64_t(*n);
            written += std::int64_t(*n);
            if (progress) progress(double(written) / double(denominator));
        }
        std::uint8_t extra = 0;
        // Reading one more byte must fail to find any, otherwise the file has grown since it was
        // listed. The probe reads at the descriptor's current position, so both ways of copying
        // have to advance it.
        if (copied != image.size || source.read(&extra, 1) != 0) {
            throw UDFError::write(image.source.filename().string() +
                                   " changed while the disc image was being written. Build again.");
        }
        // Fills the last sector with zeros: 5000 bytes leave 904 in the third sector, so 1144
        // zeros follow. A multiple of 2048 needs none.
        if (std::int64_t tail = image.size % 2048) out.write(offset + image.size, zeros, size_t(2048 - tail));
    }
}

} // namespace tamber
