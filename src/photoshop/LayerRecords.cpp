/*
 * Turns the layer section into PSDLayer values in two passes, because the channel data of all
 * layers follows the last record. The first pass parses each record into a Rec, with readMask and
 * readBlock filling in the optional parts. The second walks the records in the same order while
 * layerPicture decodes their blocks. The blocks are found by cursor position alone, so even a
 * record that gets no picture must have its blocks stepped over. A damaged record ends the whole
 * read, while a channel that cannot be decoded costs only itself.
 */
#include "photoshop/LayerRecords.h"

#include "photoshop/Channel.h"
#include "photoshop/Descriptor.h"
#include "photoshop/PSDError.h"
#include "photoshop/Picture.h"
#include "photoshop/TypeLayer.h"

#include <cstdlib>
#include <new>
#include <set>
#include <string>

namespace tamber::PSDReader {

namespace {

struct Channel {
    int id = 0;
    // Counts the compression field too, which is why layerPicture decodes nothing from a block
    // shorter than 2 bytes.
    std::int64_t length = 0;
};

struct Rec {
    PSDRect rect;
    std::vector<Channel> chans;
    int opacity = 255;
    bool hidden = false;
    std::string name;
    TypeInfo type;
    std::optional<PSDDict> effects;
    // Values 1 to 3 mark group boundaries; anything else, 0 included, is an ordinary layer.
    int divider = 0;
    std::optional<PSDRect> mask;
    int maskOutside = 0;
};

// The file stores top, left, bottom, right, while PSDRect takes left, top, width, height.
// Subtracting in 64 bits keeps extreme 32-bit edges from overflowing. Reversed edges give a
// negative size, which is let through, so callers take the absolute value before using it as a
// pixel count.
PSDRect bounds(Reader& r, const Limits& limits) {
    const std::int64_t top = r.i32();
    const std::int64_t left = r.i32();
    const std::int64_t bottom = r.i32();
    const std::int64_t right = r.i32();
    const PSDRect rect{left, top, right - left, bottom - top};
    if (std::abs(rect.width) > limits.side || std::abs(rect.height) > limits.side) throw PSDError::damaged();
    return rect;
}

void readMask(Reader& r, Rec& rec, const Limits& limits) {
    const std::uint32_t length = r.u32();
    // Fewer than 16 bytes cannot hold the four edges, so the record has no mask; length 0 is the
    // usual case.
    if (length < 16) return r.skip(length);
    rec.mask = bounds(r, limits);
    if (length < 18) return r.skip(length - 16);
    rec.maskOutside = r.u8();
    // With this flag bit set the mask is forgotten, and maskPlane then declines to decode the mask
    // channel.
    if (r.u8() & 2) rec.mask.reset();
    r.skip(length - 18);
}

// One additional-information block's data; the caller moves past the block afterwards.
void readBlock(Reader& r, const std::string& key, Rec& rec) {
    if (key == "luni") {
        // A name that is cut short or empty leaves the one already read from the record in place.
        try {
            std::string name = r.unicode();
            if (!name.empty()) rec.name = std::move(name);
        } catch (const PSDError&) {
        }
        return;
    }
    if (key == "lsct" || key == "lsdk") {
        try {
            rec.divider = r.i32();
        } catch (const PSDError&) {
            rec.divider = 0;
        }
        return;
    }
    if (key == "lmfx") {
        r.skip(8);
        try {
            // This block overwrites earlier effects, while "lfx2" gives way to existing ones, so
            // "lmfx" wins in whichever order the two appear.
            rec.effects = tree(r, 0);
        } catch (const PSDError&) {
        }
        return;
    }
    if (key == "lfx2") {
        r.skip(8);
        if (rec.effects) return;
        try {
            rec.effects = tree(r, 0);
        } catch (const PSDError&) {
        }
        return;
    }
    if (key == "TySh") {
        try {
            rec.type = typeLayer(r, r.size());
        } catch (const PSDError&) {
            rec.type = {};
        }
    }
}

Rec record(Reader& r, bool big, const Limits& limits) {
    Rec rec;
    rec.rect = bounds(r, limits);
    const std::uint16_t channels = r.u16();
    for (std::uint16_t i = 0; i < channels; ++i) {
        Channel channel;
        channel.id = r.i16();
        channel.length = r.length(big);
        rec.chans.push_back(channel);
    }
    auto signature = r.bytes(4);
    if (std::string(signature.begin(), signature.end()) != "8BIM") throw PSDError::damaged();
    r.skip(4);
    rec.opacity = r.u8();
    r.skip(1);
    rec.hidden = (r.u8() & 2) != 0;
    r.skip(1);
    const std::uint32_t extra = r.u32();
    // Checked before extraEnd is computed, so the seek after the blocks stays within the data.
    if (extra > std::uint64_t(r.left())) throw PSDError::damaged();
    const std::int64_t extraEnd = r.pos() + extra;
    readMask(r, rec, limits);
    r.skip(r.u32());
    const std::uint8_t nameLength = r.u8();
    rec.name = r.str(nameLength);
    // The length byte and the name are padded together to a multiple of 4. A 5-character name
    // takes 6 bytes and skips 2; a 3-character name takes 4, and the outer remainder turns the
    // skip of 4 into 0.
    r.skip((4 - (1 + nameLength) % 4) % 4);
    // 12 bytes is the smallest block header: signature, key and a 4-byte length. A shorter
    // remainder, or an unknown signature, ends the loop, and the seek to extraEnd still finds the
    // next record.
    while (extraEnd - r.pos() >= 12) {
        auto sig = r.bytes(4);
        const std::string signatureText(sig.begin(), sig.end());
        if (signatureText != "8BIM" && signatureText != "8B64") break;
        const std::string key = r.str(4);
        const std::int64_t length = r.length(big && isLongKey(key));
        const std::int64_t start = r.pos();
        if (length > r.left()) throw PSDError::damaged();
        readBlock(r, key, rec);
        // Goes by the stored length, however much readBlock consumed, so ignored keys and failed
        // blocks need no handling of their own.
        r.seek(start + length);
    }
    r.seek(extraEnd);
    return rec;
}

// Where a channel's samples go in the picture: the colours (or CMYK's inks) from 0, alpha in 3;
// none for channels the picture does not use, nor for CMYK's alpha, which needs a plane of its own.
std::optional<int> slotOf(int id, int mode) {
    if (id == -1) return mode == cmykMode ? std::nullopt : std::optional<int>(3);
    // In CMYK id 3 is black and lands in byte 3; in RGB the same id is an extra channel and is
    // left out.
    if (id >= 0 && id < colourChannels(mode)) return id;
    return std::nullopt;
}

// A channel block as a plane of its own, or none when it cannot be decoded.
std::optional<Plane> planeOrNone(Reader& r, std::int64_t w, std::int64_t h, const LayerFormat& format, std::int64_t end) {
    try {
        return channel(r, w, h, format.depth, format.big, end);
    } catch (const PSDError&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

// The user mask's own plane, or none when it cannot be decoded.
std::optional<Plane> maskPlane(Reader& r, const Rec& rec, const LayerFormat& format, const Limits& limits,
                               std::int64_t end) {
    if (!rec.mask) return std::nullopt;
    const std::int64_t w = std::abs(rec.mask->width);
    const std::int64_t h = std::abs(rec.mask->height);
    // Dividing rather than multiplying avoids overflow, and h is known to be at least 1 by then.
    // The mask's size is held to the limit but not charged to the budget.
    if (w < 1 || h < 1 || w > limits.pixels / h) return std::nullopt;
    return planeOrNone(r, w, h, format, end);
}

// The record's channel blocks from the cursor, decoded straight into the layer's picture when
// `pictured`; the cursor always ends after the last block, or at the file's end when the data
// is cut short. A block that cannot be decoded leaves its component missing.
QImage layerPicture(Reader& r, const Rec& rec, const LayerFormat& format, const Limits& limits, bool pictured) {
    const std::int64_t w = std::abs(rec.rect.width);
    const std::int64_t h = std::abs(rec.rect.height);
    Straight straight;
    if (pictured) {
        try {
            straight.picture = newPicture(w, h);
        } catch (const std::bad_alloc&) {
            straight.picture = {};
        }
    }
    // When false, the loop below still runs, only to move the cursor past the blocks.
    const bool drawing = !straight.picture.isNull();
    std::optional<Plane> mask;
    std::optional<Plane> cmykAlpha;
    for (const Channel& block : rec.chans) {
        const std::int64_t start = r.pos();
        const std::int64_t end = block.length > r.left() ? r.size() : start + block.length;
        if (drawing && block.length >= 2) {
            if (block.id == -2) {
                mask = maskPlane(r, rec, format, limits, end);
            } else if (block.id == -1 && format.mode == cmykMode) {
                cmykAlpha = planeOrNone(r, w, h, format, end);
            } else if (auto slot = slotOf(block.id, format.mode)) {
                const Target target{straight.picture.bits() + *slot, 4, straight.picture.bytesPerLine()};
                try {
                    // A failed decode may leave some samples behind; clearing the present flag
                    // makes later steps use the component's default instead.
                    decodeInto(r, w, h, format.depth, format.big, end, target);
                    straight.present[*slot] = true;
                } catch (const PSDError&) {
                    straight.present[*slot] = false;
                } catch (const std::bad_alloc&) {
                    straight.present[*slot] = false;
                }
            }
        }
        // Needed after success as well as failure, since a decoder may stop short of the block's
        // end.
        r.seek(end);
    }
    if (!drawing) return {};
    // Must come before finish, which premultiplies and would otherwise treat byte 3, black, as
    // alpha.
    if (format.mode == cmykMode) cmykToRgb(straight, cmykAlpha ? &*cmykAlpha : nullptr);
    if (format.mode == indexedMode) {
        if (!format.palette) return {};
        indexedToRgb(straight, *format.palette);
    }
    // Points into the local mask plane, which lives until finish returns. A mask that failed to
    // decode gives a null plane, though its rectangle is still passed.
    const MaskPlane userMask{mask ? &*mask : nullptr, rec.mask, rec.maskOutside};
    return finish(std::move(straight), format.mode == greyMode, format.space, userMask, rec.rect);
}

} // namespace

bool isLongKey(const std::string& key) {
    static const std::set<std::string> keys{"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                            "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
    return keys.contains(key);
}

bool Budget::take(std::int64_t pixels, const Limits& limits) {
    // A refusal takes nothing, so a smaller picture can still fit later: with 100 left, 150 is
    // refused, then 80 is accepted and leaves 20.
    if (pixels > limits.pixels || pixels > left) return false;
    left -= pixels;
    return true;
}

std::vector<PSDLayer> layerRecords(Reader& r, const LayerFormat& format, const Limits& limits, Budget& budget) {
    // The count may be stored negative, so only its size matters here. Widening to int first makes
    // −32768 a valid 32768.
    const int count = std::abs(int(r.i16()));
    std::vector<Rec> records;
    for (int i = 0; i < count; ++i) records.push_back(record(r, format.big, limits));

    std::vector<PSDLayer> layers;
    std::vector<std::string> groups;
    for (const Rec& rec : records) {
        const bool isLayer = rec.divider < 1 || rec.divider > 3;
        const std::int64_t w = std::abs(rec.rect.width);
        const std::int64_t h = std::abs(rec.rect.height);
        // The order matters: h is known to be positive before the division, and the budget is
        // charged last, only for a picture that passed the other tests.
        const bool pictured = isLayer && w >= 1 && h >= 1 && w <= limits.pixels / h && budget.take(w * h, limits);
        // Also called for group boundaries, whose channel blocks have to be passed before the next
        // record's.
        QImage picture = layerPicture(r, rec, format, limits, pictured);
        if (rec.divider == 1 || rec.divider == 2) {
            // A closing boundary may have no open group, and pop_back on an empty vector is
            // undefined.
            if (!groups.empty()) groups.pop_back();
            continue;
        }
        if (rec.divider == 3) {
            groups.push_back(rec.name);
            continue;
        }
        PSDLayer layer;
        layer.name = rec.name;
        layer.rect = rec.rect;
        layer.image = std::move(picture);
        // Maps 0 … 255 to 0 … 1, so 128 becomes about 0.502.
        layer.opacity = rec.opacity / 255.0;
        layer.hidden = rec.hidden;
        layer.text = rec.type.text;
        layer.fontSize = rec.type.size;
        layer.textColor = rec.type.color;
        layer.fontName = rec.type.font;
        layer.fontNames = rec.type.fonts;
        if (!groups.empty()) layer.group = groups.back();
        layer.effects = rec.effects;
        layers.push_back(std::move(layer));
    }
    return layers;
}

} // namespace tamber::PSDReader
