#include "dvd/SPUEncoder.h"

#include "dvd/MPEGPS.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

// Rounded half away from zero and held in a byte; a colour that is not a number reads as 0.
std::uint32_t studio(double v) {
    if (std::isnan(v)) return 0;
    return std::uint32_t(std::clamp(std::round(v), 0.0, 255.0));
}

// Collects 4-bit codes and packs them two to a byte, high half first.
class Nibbles {
public:
    explicit Nibbles(Bytes& out) : out_(out) {}

    void put(unsigned nibble) {
        if (high_) {
            out_.push_back(std::uint8_t(nibble << 4));
        } else {
            out_.back() |= std::uint8_t(nibble & 0x0F);
        }
        high_ = !high_;
    }
    void put(unsigned code, int count) {
        for (int i = count - 1; i >= 0; --i) put((code >> (4 * i)) & 0x0F);
    }
    // Lines start on a byte boundary: an odd count gets a 0 nibble.
    void alignToByte() {
        if (!high_) high_ = true;
    }

private:
    Bytes& out_;
    bool high_ = true;
};

void putRun(Nibbles& out, int run, unsigned colour) {
    if (run < 4) return out.put(unsigned(run) << 2 | colour, 1);
    if (run < 16) return out.put(unsigned(run) << 2 | colour, 2);
    if (run < 64) return out.put(unsigned(run) << 2 | colour, 3);
    out.put(unsigned(run) << 2 | colour, 4);
}

constexpr std::uint32_t muxRate = 25200;  // 10,080,000 bit/s in units of 50 bytes/s
constexpr size_t firstRoom = 2019;        // 2048 − 14 pack header − 9 PES header − 1 sub-stream − 5 PTS
constexpr size_t laterRoom = 2024;

} // namespace

std::uint32_t dvdYCrCb(double r, double g, double b) {
    const std::uint32_t y = studio(65.481 * r + 16 + 128.553 * g + 24.966 * b);
    const std::uint32_t cr = studio(112 * r + 128 - 93.786 * g - 18.214 * b);
    const std::uint32_t cb = studio(-37.797 * r + 128 - 74.203 * g + 112 * b);
    return y << 16 | cr << 8 | cb;
}

std::uint32_t dvdYCrCb(const RGBA& c) { return dvdYCrCb(c.r, c.g, c.b); }

namespace SPUEncoder {

Bytes pixels(const QImage& picture, int width, int height) {
    Bytes grey(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
    if (grey.empty()) return grey;
    {
        // The canvas wraps our buffer so that each row is exactly `width` bytes.
        QImage canvas(grey.data(), width, height, width, QImage::Format_Grayscale8);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, width, height), picture);
    }
    for (auto& v : grey) v = v < 40 ? 0 : v < 120 ? 1 : v <= 199 ? 2 : 3;
    return grey;
}

Bytes rleField(const Bytes& px, int width, int height, int first) {
    Bytes out;
    Nibbles nibbles(out);
    for (int y = first; y < height; y += 2) {
        const std::uint8_t* line = px.data() + size_t(y) * size_t(width);
        int x = 0;
        while (x < width) {
            const unsigned colour = line[x] & 0x03;
            int run = 1;
            while (x + run < width && line[x + run] == line[x]) ++run;
            if (run > 3 && x + run == width) {
                nibbles.put(colour, 4);  // to the end of the line
                break;
            }
            run = std::min(run, 255);
            putRun(nibbles, run, colour);
            x += run;
        }
        nibbles.alignToByte();
    }
    return out;
}

Bytes unit(const Bytes& px, int width, int height) {
    const Bytes top = rleField(px, width, height, 0);
    const Bytes bottom = rleField(px, width, height, 1);
    ByteWriter w;
    w.u16(0);  // size, patched at the end
    const size_t control = (4 + top.size() + bottom.size() + 1) & ~size_t(1);
    w.u16(std::int64_t(control));
    w.bytes(top);
    w.bytes(bottom);
    w.pad(control);

    w.u16(0);                      // takes effect at the unit's time stamp
    w.u16(std::int64_t(control));  // last sequence: points at itself
    w.u8(0x00);                    // forced start of display
    w.bytes({0x03, 0x32, 0x10});   // colours: e2 → 3, e1 → 2, pattern → 1, background → 0
    w.bytes({0x04, 0x00, 0x00});   // contrast: all transparent; the highlight supplies them
    const unsigned x2 = unsigned(width - 1), y2 = unsigned(height - 1);
    w.u8(0x05);
    w.u24(x2 & 0xFFF);
    w.u24(y2 & 0xFFF);
    w.u8(0x06);
    w.u16(4);
    w.u16(std::int64_t(4 + top.size()));
    w.u8(0xFF);
    w.set16(0, std::int64_t(w.size()));
    return std::move(w.data);
}

std::vector<Bytes> packs(const Bytes& unit, std::uint64_t pts, std::uint64_t scr, int stream) {
    std::vector<Bytes> out;
    size_t offset = 0;
    while (offset < unit.size()) {
        const bool first = out.empty();
        const size_t room = first ? firstRoom : laterRoom;
        const size_t take = std::min(room, unit.size() - offset);
        const size_t spare = room - take;
        const size_t stuffing = spare >= 1 && spare <= 5 ? spare : 0;

        ByteWriter w;
        w.data.reserve(MPEGPS::packSize);
        const auto header = MPEGPS::packHeader(scr, std::uint32_t(2 * (out.size() + 1)), muxRate);
        w.bytes(header.data(), header.size());
        w.bytes({0x00, 0x00, 0x01, 0xBD});
        w.u16(std::int64_t((first ? 5 : 0) + stuffing + 4 + take));
        w.u8(0x81);
        w.u8(first ? 0x80 : 0x00);
        w.u8(std::int64_t((first ? 5 : 0) + stuffing));
        if (first) {
            const auto stamp = MPEGPS::ptsBytes(pts, 0x21);
            w.bytes(stamp.data(), stamp.size());
        }
        w.data.insert(w.data.end(), stuffing, 0xFF);
        w.u8(0x20 + stream);
        w.bytes(unit.data() + offset, take);
        if (MPEGPS::packSize - w.size() >= 6) {
            const size_t padding = MPEGPS::packSize - 6 - w.size();
            w.bytes({0x00, 0x00, 0x01, 0xBE});
            w.u16(std::int64_t(padding));
            w.data.resize(MPEGPS::packSize, 0xFF);
        }
        out.push_back(std::move(w.data));
        offset += take;
    }
    return out;
}

} // namespace SPUEncoder
} // namespace tamber
