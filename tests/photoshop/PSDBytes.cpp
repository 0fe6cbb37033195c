/*
 * PSD and PSB files are written byte by byte for the tests, from single big-endian numbers up to
 * whole documents. The number writers all end in u8 and return the object, so fields can be
 * chained in file order. Descriptors, blocks and layer records are built in buffers of their own
 * first, because their size or count has to stand in front of them. The document function joins
 * header, resources, layers and composite. Field values are mostly written as given, without
 * checks, so that tests can also describe broken files.
 */
#include "PSDBytes.h"

#include <bit>

namespace tamber::test {

// Just the low 8 bits are kept, which lets the wider writers pass a shifted value without masking
// it.
PSDBytes& PSDBytes::u8(unsigned v) {
    bytes.push_back(std::uint8_t(v));
    return *this;
}

// The high byte goes first: 0x1234 becomes 12 34.
PSDBytes& PSDBytes::u16(unsigned v) { return u8(v >> 8).u8(v); }

PSDBytes& PSDBytes::u32(std::uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }

PSDBytes& PSDBytes::u64(std::uint64_t v) { return u32(std::uint32_t(v >> 32)).u32(std::uint32_t(v)); }

// The bits of the double are written unchanged, high byte first, so 1.0 starts with 3F F0.
PSDBytes& PSDBytes::f64(double v) { return u64(std::bit_cast<std::uint64_t>(v)); }

PSDBytes& PSDBytes::text(const std::string& ascii) {
    bytes.insert(bytes.end(), ascii.begin(), ascii.end());
    return *this;
}

PSDBytes& PSDBytes::add(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

PSDBytes& PSDBytes::unicode(const std::string& ascii) {
    // The count is in characters, not bytes: "ab" is a 2 followed by four bytes. No terminating
    // zero is added.
    u32(std::uint32_t(ascii.size()));
    // The cast keeps a negative char from being widened to 0xFFxx.
    for (char c : ascii) u16(std::uint8_t(c));
    return *this;
}

PSDBytes& PSDBytes::key(const std::string& key) {
    // A key of four characters is marked by length 0, and any other key carries its real length.
    // Writing 4 for "Opct" would give a different form of the same key.
    if (key.size() == 4) return u32(0).text(key);
    return u32(std::uint32_t(key.size())).text(key);
}

PSDBytes descriptor(const std::vector<PSDBytes>& items) {
    PSDBytes d;
    // An empty name and the class "null" come before the item count. Each element of the list must
    // be exactly one complete item, or the count is wrong.
    d.unicode("").key("null").u32(std::uint32_t(items.size()));
    for (const PSDBytes& item : items) d.add(item);
    return d;
}

PSDBytes itemNumber(const std::string& key, double value) { return PSDBytes().key(key).text("doub").f64(value); }

PSDBytes itemLong(const std::string& key, std::int32_t value) { return PSDBytes().key(key).text("long").i32(value); }

PSDBytes itemUnit(const std::string& key, const std::string& unit, double value) {
    // The unit is written bare, without the length that a key has, so it must be four characters
    // long.
    return PSDBytes().key(key).text("UntF").text(unit).f64(value);
}

PSDBytes itemBool(const std::string& key, bool value) { return PSDBytes().key(key).text("bool").u8(value ? 1 : 0); }

PSDBytes itemText(const std::string& key, const std::string& value) {
    return PSDBytes().key(key).text("TEXT").unicode(value);
}

PSDBytes itemEnum(const std::string& key, const std::string& type, const std::string& value) {
    return PSDBytes().key(key).text("enum").key(type).key(value);
}

PSDBytes itemObject(const std::string& key, const std::vector<PSDBytes>& items) {
    return PSDBytes().key(key).text("Objc").add(descriptor(items));
}

PSDBytes itemData(const std::string& key, const std::string& data) {
    return PSDBytes().key(key).text("tdta").u32(std::uint32_t(data.size())).text(data);
}

LayerFields layerAt(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right,
                  std::vector<ChannelBlock> channels) {
    LayerFields layer;
    layer.top = top;
    layer.left = left;
    layer.bottom = bottom;
    layer.right = right;
    layer.channels = std::move(channels);
    return layer;
}

// The length covers the data alone, not the signature or key, and no padding is added for odd
// sizes.
PSDBytes block(const std::string& key, const PSDBytes& data, bool longLength) {
    PSDBytes b;
    b.text("8BIM").text(key);
    if (longLength)
        b.u64(data.size());
    else
        b.u32(std::uint32_t(data.size()));
    return b.add(data);
}

std::vector<std::uint8_t> rawChannel(const std::vector<std::uint8_t>& samples) {
    // The two zero bytes are the compression code for raw data, and they count towards the
    // channel's length.
    std::vector<std::uint8_t> data{0, 0};
    data.insert(data.end(), samples.begin(), samples.end());
    return data;
}

PSDBytes flatComposite(const DocumentFields& fields, const std::vector<std::uint8_t>& colour, std::optional<std::uint8_t> alpha) {
    PSDBytes c;
    c.u16(0);
    // At 16 bits, a 2x2 picture needs 2 * 2 * 2 = 8 bytes per channel. The same byte fills both
    // halves of each sample, and the channels follow one another as whole planes.
    const std::size_t samples = std::size_t(fields.width) * fields.height * (fields.depth / 8);
    for (std::uint8_t v : colour) c.add(std::vector<std::uint8_t>(samples, v));
    if (alpha) c.add(std::vector<std::uint8_t>(samples, *alpha));
    return c;
}

PSDBytes resource(unsigned id, const std::vector<std::uint8_t>& data) {
    PSDBytes r;
    // The 16-bit zero after the id is an empty, padded name. The length leaves out the padding
    // byte, so 3 bytes of data are written as length 3 and take up 4.
    r.text("8BIM").u16(id).u16(0).u32(std::uint32_t(data.size())).add(data);
    if (data.size() % 2) r.u8(0);
    return r;
}

namespace {

PSDBytes records(const DocumentFields& fields, const std::vector<LayerFields>& layers) {
    const bool big = fields.version == 2;
    PSDBytes r;
    // A count of 0 means that the real number of layers is used. A negative count is written in
    // two's complement, -2 as FF FE.
    r.u16(std::uint16_t(fields.layerCount ? fields.layerCount : std::int16_t(layers.size())));
    for (const LayerFields& layer : layers) {
        r.i32(layer.top).i32(layer.left).i32(layer.bottom).i32(layer.right);
        r.u16(unsigned(layer.channels.size()));
        for (const ChannelBlock& channel : layer.channels) {
            r.u16(std::uint16_t(std::int16_t(channel.id)));
            if (big)
                r.u64(channel.data.size());
            else
                r.u32(std::uint32_t(channel.data.size()));
        }
        r.text("8BIM").text("norm").u8(layer.opacity).u8(0).u8(layer.flags).u8(0);
        PSDBytes extra;
        extra.u32(std::uint32_t(layer.mask.size())).add(layer.mask);
        extra.u32(0);
        // The name is a length byte plus text, padded to a multiple of four: "a" takes 2 bytes and
        // gets 2 more. The 8 taken off in the loop are the two length fields before it. The length
        // byte limits names to 255 characters.
        extra.u8(unsigned(layer.name.size())).text(layer.name);
        while ((extra.size() - 8) % 4) extra.u8(0);
        for (const PSDBytes& b : layer.blocks) extra.add(b);
        r.u32(std::uint32_t(extra.size())).add(extra);
    }
    // Channel data comes after all the records, in the same order as their channel entries; the
    // reader has no other way to match them.
    for (const LayerFields& layer : layers)
        for (const ChannelBlock& channel : layer.channels) r.add(channel.data);
    return r;
}

} // namespace

std::vector<std::uint8_t> document(const DocumentFields& fields) {
    const bool big = fields.version == 2;
    PSDBytes d;
    // Six zero bytes follow the version, and height comes before width.
    d.text("8BPS").u16(fields.version).u32(0).u16(0).u16(fields.channels).u32(fields.height).u32(fields.width);
    d.u16(fields.depth).u16(fields.mode);
    d.u32(std::uint32_t(fields.modeData.size())).add(fields.modeData);
    d.u32(std::uint32_t(fields.resources.size())).add(fields.resources);
    PSDBytes section;
    if (fields.layers) {
        PSDBytes info = records(fields, *fields.layers);
        // The padding byte is added before the length is taken, so here it is counted, unlike in a
        // resource.
        if (info.size() % 2) info.u8(0);
        if (fields.inLr16) {
            // The normal layer section and the global mask are both left empty, and the records go
            // into the block after them.
            section.add(big ? PSDBytes().u64(0) : PSDBytes().u32(0));
            section.u32(0);
            section.add(block("Lr16", info, big));
        } else {
            section.add(big ? PSDBytes().u64(info.size()) : PSDBytes().u32(std::uint32_t(info.size())));
            section.add(info);
        }
    }
    // A PSB has 8-byte lengths here, while the colour mode data and resources above keep 4 bytes
    // in both versions.
    if (big)
        d.u64(section.size());
    else
        d.u32(std::uint32_t(section.size()));
    d.add(section);
    // Without a composite of its own the document gets a black one, with one channel in mode 1 and
    // three otherwise.
    d.add(fields.composite ? *fields.composite : flatComposite(fields, std::vector<std::uint8_t>(fields.mode == 1 ? 1 : 3, 0)));
    return d.bytes;
}

} // namespace tamber::test
