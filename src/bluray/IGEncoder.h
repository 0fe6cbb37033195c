#pragma once
// Blu-ray (BD-ROM HDMV) graphics: the run-length coding shared by interactive-graphics and
// presentation-graphics objects, the BT.709 palette colours, and the display sets of a menu page
// (interactive composition, palette, objects, end). Framing segments into a stream is the
// caller's business.
#include "model/ByteWriter.h"
#include "model/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tamber {

// One palette-index picture, rows from the top.
struct IGObject {
    int width = 0;
    int height = 0;
    Bytes pixels;
};

// One button as a display set writes it; neighbours and the default are button ids.
struct IGButton {
    int id = 0;
    int x = 0;
    int y = 0;
    int up = 0;
    int down = 0;
    int left = 0;
    int right = 0;
    IGObject selected;
    IGObject activated;
    std::vector<Bytes> commands;     // normally 12-byte HDMV navigation commands
    std::optional<IGObject> normal;  // none: invisible until selected
};

namespace IGEncoder {

// Segment types of a display set.
constexpr std::uint8_t pdsType = 0x14;
constexpr std::uint8_t odsType = 0x15;
constexpr std::uint8_t icsType = 0x18;
constexpr std::uint8_t endType = 0x80;

struct Segment {
    std::uint8_t type = 0;
    Bytes body;
};

struct PaletteEntry {
    std::uint8_t id = 0;
    std::uint8_t y = 16;
    std::uint8_t cr = 128;
    std::uint8_t cb = 128;
    std::uint8_t t = 0;  // opacity: 0 transparent, 255 opaque
};

// The HDMV run-length bytes of a picture; every line ends with 00 00.
Bytes rle(const IGObject& object);

// A colour (components 0 to 1) in BT.709 studio range, packed as Y | Cb << 8 | Cr << 16.
std::uint32_t ycbcr709(double red, double green, double blue);
std::uint32_t ycbcr709(const RGBA& colour);  // alpha is ignored

// The menu palette: entry 0 clear, 1 to 16 the highlight colour and 17 to 32 the activation
// colour, each ramp from 1/16 to all of the colour's own opacity.
std::vector<PaletteEntry> palette(const RGBA& selected, const RGBA& activated);

// The object definition segment bodies of one coded object: the first carries at most
// 64,989 bytes of run-length data, each further one 64,996, so no body exceeds 65,000 bytes.
std::vector<Bytes> objectBodies(int id, int width, int height, const Bytes& rle);

// How a page is shown: always, as a menu is, or when the pop-up key asks for it.
enum class Showing { always, popUp };
// Where a display set stands: it starts an epoch, or repeats one as an acquisition point.
enum class SetState { epochStart, acquisitionPoint };

// The segments of one menu page in the order ICS, PDS, every ODS, END.
std::vector<Segment> displaySet(const std::vector<IGButton>& buttons, int defaultButton, int width, int height,
                                int rateCode, const std::vector<PaletteEntry>& palette, Showing showing, SetState state);

} // namespace IGEncoder
} // namespace tamber
