#pragma once
// Hand-built Photoshop bytes for table tests: a big-endian byte builder, descriptor items and
// whole documents with layer records, channel blocks and a composite.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamber::test {

class PSDBytes {
public:
    PSDBytes& u8(unsigned v);
    PSDBytes& u16(unsigned v);
    PSDBytes& u32(std::uint32_t v);
    PSDBytes& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
    PSDBytes& u64(std::uint64_t v);
    PSDBytes& f64(double v);
    PSDBytes& text(const std::string& ascii);
    PSDBytes& add(const std::vector<std::uint8_t>& bytes);
    PSDBytes& add(const PSDBytes& other) { return add(other.bytes); }
    // A 4-byte count of UTF-16 units and the units (ASCII only).
    PSDBytes& unicode(const std::string& ascii);
    // A descriptor identifier: 4-byte length 0 and a four-character code, or length and text.
    PSDBytes& key(const std::string& key);
    std::size_t size() const { return bytes.size(); }

    std::vector<std::uint8_t> bytes;
};

// Descriptor parts: a whole descriptor of already built items, and single items.
PSDBytes descriptor(const std::vector<PSDBytes>& items);
PSDBytes itemNumber(const std::string& key, double value);      // "doub"
PSDBytes itemLong(const std::string& key, std::int32_t value);  // "long"
PSDBytes itemUnit(const std::string& key, const std::string& unit, double value);
PSDBytes itemBool(const std::string& key, bool value);
PSDBytes itemText(const std::string& key, const std::string& value);
PSDBytes itemEnum(const std::string& key, const std::string& type, const std::string& value);
PSDBytes itemObject(const std::string& key, const std::vector<PSDBytes>& items);
PSDBytes itemData(const std::string& key, const std::string& bytes); // "tdta"

// One channel block: a compression method and its data.
struct ChannelBlock {
    int id = 0;
    std::vector<std::uint8_t> data; // compression field included
};

struct LayerFields {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::vector<ChannelBlock> channels;
    unsigned opacity = 255;
    unsigned flags = 0;
    std::string name = "Layer";
    std::vector<std::uint8_t> mask; // the mask data after its length
    std::vector<PSDBytes> blocks;   // additional information, each built by `block`
};

// A layer of these bounds and channels.
LayerFields layerAt(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right,
                  std::vector<ChannelBlock> channels = {});

// An additional-information block ("8BIM", key, 4-byte length unless `longLength`).
PSDBytes block(const std::string& key, const PSDBytes& data, bool longLength = false);

struct DocumentFields {
    unsigned version = 1;
    unsigned channels = 3;
    std::uint32_t width = 2, height = 2;
    unsigned depth = 8;
    unsigned mode = 3;
    PSDBytes modeData;                       // colour mode data (an indexed document's palette)
    PSDBytes resources;                      // resource blocks (section length added)
    std::optional<std::vector<LayerFields>> layers; // none: a layer section of length 0
    std::int16_t layerCount = 0;             // 0: the number of layers; else written as given
    bool inLr16 = false;                     // records moved into an "Lr16" block
    std::optional<PSDBytes> composite;       // none: raw planes of zeros
};

// Raw 8-bit channel data (compression 0) of these samples.
std::vector<std::uint8_t> rawChannel(const std::vector<std::uint8_t>& samples);
// A raw grey or RGB composite of one colour, with an alpha plane when `alpha` is set.
PSDBytes flatComposite(const DocumentFields& fields, const std::vector<std::uint8_t>& colour, std::optional<std::uint8_t> alpha = {});

std::vector<std::uint8_t> document(const DocumentFields& fields);

// An image resource block.
PSDBytes resource(unsigned id, const std::vector<std::uint8_t>& data);

} // namespace tamber::test
