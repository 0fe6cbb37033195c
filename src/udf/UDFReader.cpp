/*
 * Lists the files of a UDF image through a callback that reads bytes at an offset. The way leads
 * from the anchor to the volume descriptors, the partition maps, the file set and the root
 * directory, then down through the folders. volume() has to come first, because it fills the
 * partition table that sectorOf() needs to turn block numbers into sectors. The result is either
 * the complete list, with sizes and byte extents in the image, or the words for the first thing
 * that could not be read. File contents are not read, only located.
 */
#include "udf/UDFReader.h"

#include "udf/DiscSector.h"

#include <map>
#include <optional>

namespace tamber::UDFRead {

namespace {

constexpr std::int64_t sector = discSectorBytes;
constexpr std::int64_t anchorSector = 256;
// Bounds the loop in volume() when the anchor gives a huge length.
constexpr std::int64_t mostDescriptors = 64;            // of a volume descriptor sequence
constexpr std::int64_t mostDirectoryBytes = 16 << 20;   // far beyond any disc's directory
// The root is level 0. The limit also ends the descent when a directory leads back to itself or to
// one above it.
constexpr int deepest = 16;                              // directory levels

enum Tag : std::uint16_t {
    anchor = 2,
    partitionTag = 5,
    logicalVolume = 6,
    terminator = 8,
    fileSet = 256,
    fileIdentifier = 257,
    fileEntry = 261,
    extendedFileEntry = 266,
};

// Reads a little-endian number: the bytes 34 12 give 0x1234. Out of range gives -1, which values
// of up to seven bytes cannot produce themselves.
std::int64_t le(std::span<const std::uint8_t> b, std::size_t at, std::size_t count) {
    if (at + count > b.size()) return -1;
    std::int64_t v = 0;
    for (std::size_t i = count; i-- > 0;) v = v << 8 | b[at + i];
    return v;
}

// A descriptor tag with this identifier and a right checksum.
bool tagged(std::span<const std::uint8_t> b, std::uint16_t id) {
    if (b.size() < 16 || le(b, 0, 2) != id) return false;
    unsigned sum = 0;
    // Byte 4 holds the checksum itself and is left out of the sum. The sum covers the 16 bytes of
    // the tag, not the body of the descriptor.
    for (std::size_t i = 0; i < 16; ++i)
        if (i != 4) sum += b[i];
    return (sum & 0xFF) == b[4];
}

// Compressed Unicode as UDF records names: 8-bit or 16-bit (big-endian) characters, made UTF-8.
std::string name(std::span<const std::uint8_t> id) {
    if (id.empty()) return {};
    std::string out;
    auto put = [&](std::uint32_t c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    };
    // The first byte tells the width: 16 means pairs of bytes, and other values are taken as
    // single bytes. The character 0xE9 becomes C3 A9 in either form. An odd byte at the end of a
    // 16-bit name is ignored.
    if (id[0] == 16)
        for (std::size_t i = 1; i + 1 < id.size(); i += 2) put(std::uint32_t(id[i]) << 8 | id[i + 1]);
    else
        for (std::size_t i = 1; i < id.size(); ++i) put(id[i]);
    return out;
}

// Serves one reading of one image. It holds the callback by reference, so the callback has to
// outlive it.
class Reader {
public:
    explicit Reader(const ReadAt& read) : read_(read) {}

    std::variant<std::vector<File>, std::string> files() {
        if (const auto why = volume()) return *why;
        const auto fsd = block(fileSetAt_.first, fileSetAt_.second);
        if (!fsd || !tagged(*fsd, fileSet)) return std::string("its file set cannot be read");
        // Byte 400 of the file set descriptor holds the address of the root directory's entry.
        const auto root = longAD(*fsd, 400);
        std::vector<File> found;
        // One unreadable folder or entry gives up the whole list, so callers don't get a partial
        // one.
        if (!directory(root.first, root.second, "", 0, found)) return why_;
        return found;
    }

private:
    // A physical partition needs only its start. In a metadata partition blocks are found through
    // the extents, which may lie apart from each other.
    struct Partition {
        std::int64_t start = 0;  // sector of its block 0
        bool metadata = false;
        std::vector<Extent> extents;  // of the metadata file, in physical sectors and bytes
    };

    // Returns the full count or nothing. The count must not be negative, since it becomes the size
    // of the buffer before the offset is checked.
    std::optional<std::vector<std::uint8_t>> bytes(std::int64_t offset, std::int64_t count) {
        std::vector<std::uint8_t> b(static_cast<std::size_t>(count));
        if (offset < 0 || !read_(offset, b)) return std::nullopt;
        return b;
    }

    // The image sector of block `lbn` of partition reference `ref`; -1 when there is none.
    std::int64_t sectorOf(std::int64_t ref, std::int64_t lbn) const {
        const auto p = partitions_.find(ref);
        if (p == partitions_.end() || lbn < 0) return -1;
        if (!p->second.metadata) return p->second.start + lbn;
        // Walks the metadata file as if its extents were joined. If the first extent is 65536
        // bytes long, block 40 is byte 81920, which lies 16384 bytes, or 8 sectors, into the
        // second.
        std::int64_t skip = lbn * sector;
        for (const Extent& e : p->second.extents) {
            if (skip < e.length) return (e.offset + skip) / sector;
            skip -= e.length;
        }
        return -1;
    }

    std::optional<std::vector<std::uint8_t>> block(std::int64_t ref, std::int64_t lbn) {
        const std::int64_t s = sectorOf(ref, lbn);
        if (s < 0) return std::nullopt;
        return bytes(s * sector, sector);
    }

    // Skips the extent's length in the first four bytes. An address out of range gives -1 for both
    // parts, which sectorOf() answers with -1 in turn.
    static std::pair<std::int64_t, std::int64_t> longAD(std::span<const std::uint8_t> b, std::size_t at) {
        return {le(b, at + 8, 2), le(b, at + 4, 4)};  // partition reference, block
    }

    // The anchor, the volume descriptors and the partition maps; the words of what fails.
    std::optional<std::string> volume() {
        const auto avdp = bytes(anchorSector * sector, sector);
        if (!avdp || !tagged(*avdp, anchor)) return "it has no anchor at sector 256";
        // Bytes 16 and 20 of the anchor hold the length in bytes and the first sector of the main
        // descriptor sequence.
        const std::int64_t length = le(*avdp, 16, 4), location = le(*avdp, 20, 4);
        std::map<std::int64_t, std::int64_t> partitionStarts;  // by partition number
        std::optional<std::vector<std::uint8_t>> lvd;
        for (std::int64_t i = 0; i < std::min(length / sector, mostDescriptors); ++i) {
            const auto d = bytes((location + i) * sector, sector);
            // An unreadable sector ends the sequence like a terminator does; whether enough was
            // found by then is decided after the loop.
            if (!d || tagged(*d, terminator)) break;
            // A later descriptor with the same partition number replaces an earlier one, and the
            // last logical volume descriptor wins likewise.
            if (tagged(*d, partitionTag)) partitionStarts[le(*d, 22, 2)] = le(*d, 188, 4);
            if (tagged(*d, logicalVolume)) lvd = d;
        }
        if (!lvd || partitionStarts.empty()) return "its volume descriptors cannot be read";
        if (le(*lvd, 212, 4) != sector) return "its blocks are not 2048 bytes";
        fileSetAt_ = longAD(*lvd, 248);

        // Physical maps first: the metadata partition is read through the physical one.
        const std::int64_t maps = le(*lvd, 268, 4);
        std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> metadataMaps;
        std::size_t at = 440;
        for (std::int64_t ref = 0; ref < maps && ref < 8; ++ref) {
            const std::int64_t type = le(*lvd, at, 1), size = le(*lvd, at + 1, 1);
            // Besides damaged sizes this catches a position past the end of the sector, where le()
            // gives -1. Six bytes is the length of a type 1 map.
            if (size < 6 || at + std::size_t(size) > lvd->size()) return "its partition maps cannot be read";
            const auto map = std::span(*lvd).subspan(at, std::size_t(size));
            // A map too short to reach byte 38 gives -1 here, which matches no partition number.
            const std::int64_t number = type == 1 ? le(map, 4, 2) : le(map, 38, 2);
            const auto start = partitionStarts.find(number);
            if (start == partitionStarts.end()) return "a partition map names no partition";
            if (type == 1) partitions_[ref] = Partition{start->second, false, {}};
            if (type == 2) metadataMaps.emplace_back(ref, std::vector<std::uint8_t>(map.begin(), map.end()));
            at += std::size_t(size);
        }
        // at() finds its key, because the loop above looked up the same number before it kept the
        // map.
        for (const auto& [ref, map] : metadataMaps)
            if (!metadataPartition(ref, map, partitionStarts.at(le(map, 38, 2))))
                return "its metadata partition cannot be read";
        return std::nullopt;
    }

    bool metadataPartition(std::int64_t ref, std::span<const std::uint8_t> map, std::int64_t start) {
        // Byte 40 of the map holds the block of the metadata file's own entry, counted from the
        // start of the physical partition.
        const auto fe = bytes((start + le(map, 40, 4)) * sector, sector);
        if (!fe || !tagged(*fe, extendedFileEntry)) return false;
        Partition p{start, true, {}};
        const std::int64_t ea = le(*fe, 208, 4), ads = le(*fe, 212, 4);
        for (std::int64_t at = 216 + ea; at + 8 <= 216 + ea + ads; at += 8) {
            // The upper two bits of the length word are the extent's type and not part of its
            // length.
            const std::int64_t length = le(*fe, std::size_t(at), 4) & 0x3FFFFFFF;
            p.extents.push_back({(start + le(*fe, std::size_t(at + 4), 4)) * sector, length});
        }
        if (p.extents.empty()) return false;
        partitions_[ref] = std::move(p);
        return true;
    }

    // The entry at (ref, lbn): its size and its data's extents; none when it cannot be read.
    std::optional<File> entry(std::int64_t ref, std::int64_t lbn, bool& isDirectory) {
        const auto fe = block(ref, lbn);
        if (!fe) return std::nullopt;
        const bool extended = tagged(*fe, extendedFileEntry);
        if (!extended && !tagged(*fe, fileEntry)) return std::nullopt;
        isDirectory = le(*fe, 27, 1) == 4;
        const std::int64_t adType = le(*fe, 34, 2) & 7;
        const std::size_t eaAt = extended ? 208 : 168;
        const std::int64_t ea = le(*fe, eaAt, 4), ads = le(*fe, eaAt + 4, 4);
        const std::int64_t first = std::int64_t(eaAt) + 8 + ea;
        // Keeps the descriptors inside the one sector that was read.
        if (ea < 0 || ads < 0 || first + ads > sector) return std::nullopt;
        File f;
        f.size = le(*fe, 56, 8);
        if (adType == 3) {  // the data lies inside the entry
            if (f.size > ads) return std::nullopt;
            // The extent points into the entry's own sector, so callers read such data like that
            // of other files.
            f.extents.push_back({sectorOf(ref, lbn) * sector + first, f.size});
            return f;
        }
        // Short descriptors are 8 bytes long and long ones 16. Other forms give a step of 0 and
        // are refused.
        const std::int64_t step = adType == 0 ? 8 : adType == 1 ? 16 : 0;
        if (step == 0) return std::nullopt;
        std::int64_t left = f.size;
        for (std::int64_t at = first; left > 0 && at + step <= first + ads; at += step) {
            const std::int64_t word = le(*fe, std::size_t(at), 4), length = word & 0x3FFFFFFF;
            if ((word >> 30) != 0) return std::nullopt;  // unrecorded or continued: not what a disc holds
            // A short descriptor names no partition and means the one its entry lies in. A long
            // one names its own, so an entry in the metadata partition can point to data in the
            // physical one.
            const std::int64_t partition = adType == 0 ? ref : le(*fe, std::size_t(at + 8), 2);
            const std::int64_t s = sectorOf(partition, le(*fe, std::size_t(at + 4), 4));
            if (s < 0) return std::nullopt;
            // The last extent is cut to what the size leaves: if 5000 bytes are recorded in an
            // extent of 6144, its length becomes 5000. An empty file gets no extents, as the loop
            // is not entered.
            f.extents.push_back({s * sector, std::min(length, left)});
            left -= std::min(length, left);
        }
        // The descriptors cover less than the stated size, so the entry is refused rather than
        // listed with missing data.
        if (left > 0) return std::nullopt;
        return f;
    }

    // Returns false so that a caller can record the words and give up in one statement.
    bool fail(const std::string& path) {
        why_ = path.empty() ? "its root directory cannot be read" : "its folder " + path + " cannot be read";
        return false;
    }

    // Appends the files below this directory to the list, depth first and in recorded order. On
    // failure why_ is set.
    bool directory(std::int64_t ref, std::int64_t lbn, const std::string& path, int depth, std::vector<File>& out) {
        bool isDirectory = false;
        const auto dir = entry(ref, lbn, isDirectory);
        if (!dir || !isDirectory || dir->size > mostDirectoryBytes || depth > deepest) return fail(path);
        std::vector<std::uint8_t> data;
        // The extents are joined before parsing, because a file identifier may run across the
        // border of a sector or an extent.
        for (const Extent& e : dir->extents) {
            const auto part = bytes(e.offset, e.length);
            if (!part) return fail(path);
            data.insert(data.end(), part->begin(), part->end());
        }
        std::size_t at = 0;
        while (at + 38 <= data.size()) {
            const auto fid = std::span(data).subspan(at);
            if (!tagged(fid, fileIdentifier)) return fail(path);
            const std::int64_t traits = le(fid, 18, 1), nameBytes = le(fid, 19, 1), use = le(fid, 36, 2);
            // The fixed part, the implementation use and the name, rounded up to 4. VIDEO_TS has 9
            // name bytes with the compression byte, so 38 + 0 + 9 = 47 becomes 48.
            const std::size_t next = std::size_t(38 + use + nameBytes + 3) & ~std::size_t(3);
            if (next > fid.size()) return fail(path);
            const auto child = longAD(fid, 20);
            const std::string childPath =
                (path.empty() ? "" : path + "/") + name(fid.subspan(std::size_t(38 + use), std::size_t(nameBytes)));
            // Has to come before the branches below, since two of them continue with the next
            // descriptor.
            at += next;
            // Following the parent entry would lead back up the tree.
            if ((traits & 0x0C) != 0) continue;  // the parent, or deleted
            if ((traits & 0x02) != 0) {
                // The inner call has already named the folder that failed, so why_ is left as it
                // is.
                if (!directory(child.first, child.second, childPath, depth + 1, out)) return false;
                continue;
            }
            bool isDir = false;
            auto file = entry(child.first, child.second, isDir);
            if (!file) {
                why_ = "the entry of " + childPath + " cannot be read";
                return false;
            }
            file->path = childPath;
            out.push_back(std::move(*file));
        }
        return true;
    }

    const ReadAt& read_;
    std::map<std::int64_t, Partition> partitions_;  // by partition reference
    std::pair<std::int64_t, std::int64_t> fileSetAt_{0, 0};
    std::string why_;
};

} // namespace

// The Reader lives only for this call, so its reference to the callback does not outlast the
// argument.
std::variant<std::vector<File>, std::string> files(const ReadAt& read) { return Reader(read).files(); }

} // namespace tamber::UDFRead
