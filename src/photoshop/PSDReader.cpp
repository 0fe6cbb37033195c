/*
 * Reads a Photoshop document from a span of bytes, either whole or for the merged picture alone.
 * `opening` consumes header, colour mode data and resources in file order and leaves the reader at
 * the layer section, whose length also tells where the merged picture starts. `read` decodes that
 * picture before the layers, both drawing on one pixel budget, and goes on without it after a
 * PSDError; `mergedPicture` lets the error through. The file overloads map the file and keep the
 * mapping while its bytes are parsed.
 */
#include "photoshop/PSDReader.h"

#include "photoshop/ColourModes.h"
#include "photoshop/Composite.h"
#include "photoshop/LayerRecords.h"
#include "platform/MappedFile.h"

#include <QByteArray>

#include <cerrno>
#include <system_error>

namespace tamber::PSDReader {

namespace {

bool isText(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() == text.size() && std::equal(bytes.begin(), bytes.end(), text.begin(),
                                                     [](std::uint8_t a, char b) { return a == std::uint8_t(b); });
}

struct Header {
    bool big = false;
    int channels = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int depth = 0;
    int mode = 0;
};

Header header(Reader& r, const Limits& limits) {
    // Too few bytes for a signature count as damage, a different signature as not a Photoshop
    // file.
    if (r.size() < 4) throw PSDError::damaged();
    if (!isText(r.bytes(4), "8BPS")) throw PSDError::notPSD();
    Header h;
    // Version 2 is the large-document format, which has longer length fields in later sections.
    h.big = r.u16() == 2;
    r.skip(6);
    h.channels = r.u16();
    // Height precedes width in the file; these reads must stay in field order.
    h.height = r.u32();
    h.width = r.u32();
    h.depth = r.u16();
    h.mode = r.u16();
    if (h.width < 1 || h.width > limits.side || h.height < 1 || h.height > limits.side) throw PSDError::damaged();
    if (h.depth != 8 && h.depth != 16 && h.depth != 32)
        throw PSDError::unsupported(std::to_string(h.depth) + "-bit colour");
    if (auto mode = unreadableMode(h.mode)) throw PSDError::unsupported(*mode);
    return h;
}

// An ICC profile counts only when it describes RGB: Qt also accepts grey profiles, whose
// colour space an RGBA picture cannot carry.
std::optional<QColorSpace> rgbProfile(std::span<const std::uint8_t> icc) {
    // An ICC header names its data colour space in bytes 16 to 19, so fewer than 20 bytes cannot
    // be judged.
    if (icc.size() < 20 || !isText(icc.subspan(16, 4), "RGB ")) return std::nullopt;
    QColorSpace space = QColorSpace::fromIccProfile(
        QByteArray(reinterpret_cast<const char*>(icc.data()), qsizetype(icc.size())));
    if (!space.isValid()) return std::nullopt;
    return space;
}

struct Resources {
    double globalAngle = 120;
    QColorSpace space{QColorSpace::SRgb};
};

Resources resources(Reader& r) {
    Resources found;
    const std::int64_t length = r.u32();
    const std::int64_t end = r.pos() + length;
    // 12 bytes is the smallest block: signature 4, id 2, empty padded name 2, size 4.
    while (end - r.pos() >= 12) {
        if (r.left() < 4 || !isText(r.bytes(4), "8BIM")) break;
        const std::uint16_t id = r.u16();
        const std::uint8_t nameLength = r.u8();
        // The length byte and name together are padded to an even count: length 0 skips 1 byte,
        // length 3 skips 3.
        r.skip(nameLength + ((1 + nameLength) % 2));
        const std::uint32_t size = r.u32();
        const std::int64_t start = r.pos();
        if (id == 1037 && size > 3) found.globalAngle = r.i32();
        if (id == 1039 && size >= 1) {
            if (auto space = rgbProfile(r.bytes(size))) found.space = *space;
        }
        // Measured from the start of the data, so it does not matter how much of it was read. Odd
        // sizes are padded: 5 takes 6 bytes.
        const std::int64_t next = start + size + size % 2;
        if (next > r.size()) break;
        r.seek(next);
    }
    // Whichever way the loop ended, the layer section starts here.
    r.seek(end);
    return found;
}

// 16-bit layers that Photoshop moved into an "Lr16" block after an empty layer-info section.
// Any failure here leaves the document without layers, as older readers would show it.
std::vector<PSDLayer> lr16Layers(Reader& r, std::int64_t end, const LayerFormat& format, const Limits& limits,
                                 Budget& budget) {
    try {
        if (end - r.pos() < 4) return {};
        // Passes over the global layer mask block, which stands between the empty layer info and
        // the tagged blocks.
        r.skip(r.u32());
        while (end - r.pos() >= 12) {
            auto signature = r.bytes(4);
            if (!isText(signature, "8BIM") && !isText(signature, "8B64")) return {};
            const std::string key = r.str(4);
            const std::int64_t length = r.length(format.big && isLongKey(key));
            if (key == "Lr16" && length > 0) {
                // Works on a copy, so layers that fail halfway do not use up the caller's budget.
                Budget trial = budget;
                auto layers = layerRecords(r, format, limits, trial);
                budget = trial;
                return layers;
            }
            r.skip(length + length % 2);
        }
    } catch (const PSDError&) {
    }
    return {};
}

// What precedes the layer section: header, colour mode data and image resources.
struct Opening {
    Header header;
    Resources resources;
    std::optional<Palette> palette;
    LayerFormat format() const { return {header.big, header.depth, header.mode, resources.space, palette}; }
};

Opening opening(Reader& r, const Limits& limits) {
    Opening o;
    o.header = header(r, limits);
    // Read in every mode, though just indexed colour uses it, because the resources follow
    // directly.
    const auto modeData = r.bytes(r.u32());
    if (o.header.mode == indexedMode) o.palette = paletteFrom(modeData);
    o.resources = resources(r);
    return o;
}

QImage mergedAt(std::span<const std::uint8_t> bytes, std::int64_t at, const Opening& o, const Limits& limits,
                Budget& budget) {
    if (at > std::int64_t(bytes.size())) throw PSDError::damaged();
    // A reader of its own leaves the caller's position at the layer section.
    Reader image(bytes, at);
    return composite(image, {o.format(), o.header.width, o.header.height, o.header.channels}, limits, budget);
}

// The layers are worth having without the merged picture.
QImage mergedOrNone(std::span<const std::uint8_t> bytes, std::int64_t at, const Opening& o, const Limits& limits,
                    Budget& budget) {
    try {
        return mergedAt(bytes, at, o, limits, budget);
    } catch (const PSDError&) {
        return {};
    }
}

// A folder, pipe or device is refused before mapping fails on it and leaves no error number.
MappedFile mapped(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // If the status query fails, this check is passed over and opening the file reports the error.
    if (!ec && !std::filesystem::is_regular_file(status)) throw PSDError::notAFile(file.filename().string());
    auto mapped = MappedFile::open(file);
    // Copied at once, before another call can overwrite errno.
    const int error = errno;
    if (!mapped)
        throw std::filesystem::filesystem_error("Cannot read the file", file, std::error_code(error, std::generic_category()));
    return std::move(*mapped);
}

} // namespace

PSDDocument read(std::span<const std::uint8_t> bytes, const Limits& limits) {
    Reader r(bytes);
    const Opening o = opening(r, limits);
    PSDDocument document;
    document.width = o.header.width;
    document.height = o.header.height;
    document.depth = o.header.depth;
    document.mode = o.header.mode;
    document.globalAngle = o.resources.globalAngle;
    Budget budget{limits.totalPixels};

    const std::int64_t sectionLength = r.length(o.header.big);
    const std::int64_t sectionEnd = r.pos() + sectionLength;
    // The merged picture comes first in the budget: it is what a slide or a preview shows.
    document.composite = mergedOrNone(bytes, sectionEnd, o, limits, budget);
    // An empty section has no layer-info length to read; the next bytes already belong to the
    // merged picture.
    if (sectionLength == 0) return document;
    const std::int64_t infoLength = r.length(o.header.big);
    if (infoLength >= 1) {
        // A PSDError from here reaches the caller, unlike one from the merged picture or the Lr16
        // block.
        document.layers = layerRecords(r, o.format(), limits, budget);
    } else if (o.header.depth == 16) {
        document.layers = lr16Layers(r, sectionEnd, o.format(), limits, budget);
    }
    return document;
}

QImage mergedPicture(std::span<const std::uint8_t> bytes, const Limits& limits) {
    Reader r(bytes);
    const Opening o = opening(r, limits);
    const std::int64_t sectionLength = r.length(o.header.big);
    Budget budget{limits.totalPixels};
    return mergedAt(bytes, r.pos() + sectionLength, o, limits, budget);
}

QImage mergedPicture(const std::filesystem::path& file, const Limits& limits) {
    // The mapping must outlive the call, as the parser works on a span into it.
    const MappedFile bytes = mapped(file);
    return mergedPicture(bytes.bytes(), limits);
}

PSDDocument read(const std::filesystem::path& file, const Limits& limits) {
    const MappedFile bytes = mapped(file);
    return read(bytes.bytes(), limits);
}

std::optional<std::string> unreadableColourMode(const std::filesystem::path& file) {
    try {
        const MappedFile bytes = mapped(file);
        Reader r(bytes.bytes());
        // The mode follows signature, version, reserved bytes, channels, height, width and depth:
        // 4 + 2 + 6 + 2 + 4 + 4 + 2 = 24. None stands both for a readable mode and for a file that
        // could not be judged.
        if (r.size() < 26 || !isText(r.bytes(4), "8BPS")) return std::nullopt;
        r.seek(24);
        return unreadableMode(r.u16());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tamber::PSDReader
