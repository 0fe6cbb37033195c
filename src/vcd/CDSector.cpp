#include "vcd/CDSector.h"

#include "vcd/CDSectorDetail.h"

#include <algorithm>

namespace tamber::CDSector {

namespace {

// Every sector of an image passes through here, so both codes are table-driven. The tables are
// built once (a function-local static is initialised exactly once across threads).
struct Tables {
    std::array<std::uint8_t, 256> f{};  // multiplication by alpha in GF(2^8), x^8+x^4+x^3+x^2+1
    std::array<std::uint8_t, 256> b{};  // finishes each parity pair: b[i ^ f[i]] = i
    // edc[0] is the byte-at-a-time table; edc[k] advances a byte k places further, so eight
    // bytes are folded in at once (slicing by eight): every image runs a gigabyte through here.
    std::array<std::array<std::uint32_t, 256>, 8> edc{};

    Tables() {
        for (int i = 0; i < 256; ++i) {
            int j = (i << 1) ^ (i & 0x80 ? 0x11D : 0);
            f[size_t(i)] = std::uint8_t(j);
            b[size_t(i ^ j) & 0xFF] = std::uint8_t(i);
            std::uint32_t e = std::uint32_t(i);
            for (int k = 0; k < 8; ++k) e = (e >> 1) ^ (e & 1 ? 0xD8018001u : 0);
            edc[0][size_t(i)] = e;
        }
        for (size_t k = 1; k < edc.size(); ++k)
            for (size_t i = 0; i < 256; ++i) edc[k][i] = (edc[k - 1][i] >> 8) ^ edc[0][edc[k - 1][i] & 0xFF];
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

std::uint32_t loadLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint8_t bcd(int v) { return std::uint8_t((v / 10) * 16 + v % 10); }

void header(Bytes& sector, int lsn) {
    sector[0] = 0;
    std::fill(sector.begin() + 1, sector.begin() + 11, 0xFF);
    sector[11] = 0;
    auto msf = msfBCD(lsn);
    std::copy(msf.begin(), msf.end(), sector.begin() + 12);
    sector[15] = 2;
}

void subheader(Bytes& sector, std::uint8_t file, std::uint8_t channel, std::uint8_t submode, std::uint8_t coding) {
    const std::uint8_t sub[4] = {file, channel, submode, coding};
    std::copy(sub, sub + 4, sector.begin() + 16);
    std::copy(sub, sub + 4, sector.begin() + 20);
}

void storeLE32(Bytes& sector, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) sector[at + size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The P pass reads the code words down the columns, the Q pass along the diagonals.
enum class Pass { p, q };

// One parity pass: count code words of length bytes, read from offset 12 with the step,
// wrapping at span; the two parity bytes of word m go to out + m and out + count + m.
void parity(Bytes& sector, int count, int length, int step, int span, size_t out, Pass pass) {
    const Tables& t = tables();
    for (int m = 0; m < count; ++m) {
        std::uint8_t a = 0, c = 0;
        int i = pass == Pass::q ? (m / 2) * 86 + (m % 2) : m;
        for (int k = 0; k < length; ++k) {
            std::uint8_t x = sector[12 + size_t(i)];
            a = t.f[a ^ x];
            c = std::uint8_t(c ^ x);
            i += step;
            if (i >= span) i -= span;
        }
        a = t.b[t.f[a] ^ c];
        sector[out + size_t(m)] = a;
        sector[out + size_t(count + m)] = std::uint8_t(a ^ c);
    }
}

} // namespace

std::uint32_t edc(const std::uint8_t* bytes, std::size_t n) {
    const auto& e = tables().edc;
    std::uint32_t h = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint32_t one = loadLE32(bytes + i) ^ h, two = loadLE32(bytes + i + 4);
        h = e[7][one & 0xFF] ^ e[6][(one >> 8) & 0xFF] ^ e[5][(one >> 16) & 0xFF] ^ e[4][one >> 24] ^
            e[3][two & 0xFF] ^ e[2][(two >> 8) & 0xFF] ^ e[1][(two >> 16) & 0xFF] ^ e[0][two >> 24];
    }
    for (; i < n; ++i) h = e[0][(bytes[i] ^ h) & 0xFF] ^ (h >> 8);
    return h;
}

std::array<std::uint8_t, 3> msfBCD(int lsn) {
    int n = lsn + 150;
    return {bcd(n / 4500), bcd((n / 75) % 60), bcd(n % 75)};
}

Bytes form1(int lsn, const Bytes& data, std::uint8_t submode, std::uint8_t file, std::uint8_t channel) {
    Bytes sector(sectorBytes, 0);
    header(sector, lsn);
    subheader(sector, file, channel, submode, 0);
    std::copy_n(data.begin(), std::min<size_t>(data.size(), form1Bytes), sector.begin() + 24);
    storeLE32(sector, 2072, edc(sector.data() + 16, 2056));
    // In Mode 2 the header takes part in the parity as zeros.
    std::uint8_t address[4];
    std::copy_n(sector.begin() + 12, 4, address);
    std::fill_n(sector.begin() + 12, 4, 0);
    parity(sector, 86, 24, 86, 2064, 2076, Pass::p);
    parity(sector, 52, 43, 88, 2236, 2248, Pass::q);
    std::copy_n(address, 4, sector.begin() + 12);
    return sector;
}

Bytes form2(int lsn, const Bytes* data, std::uint8_t submode, std::uint8_t codingInfo, std::uint8_t file,
            std::uint8_t channel) {
    Bytes sector(sectorBytes, 0);
    header(sector, lsn);
    subheader(sector, file, channel, std::uint8_t(submode | 0x20), codingInfo);
    if (data) std::copy_n(data->begin(), std::min<size_t>(data->size(), form2Bytes), sector.begin() + 24);
    storeLE32(sector, 2348, edc(sector.data() + 16, 2332));
    return sector;
}

} // namespace tamber::CDSector
