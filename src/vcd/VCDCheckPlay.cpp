// The play sequence of a Video CD: INFO.VCD gives PSD.VCD's length and the highest list id,
// LOT.VCD gives each list id's descriptor, and the descriptors are the menus (selection lists)
// and what plays (play lists). A zeroed LOT or PSD leaves a disc that plays its tracks but shows
// none of the menus it was made with.
#include "vcd/VCDCheckDetail.h"

#include "model/ByteReader.h"
#include "vcd/VCDLayout.h"

#include <string>

namespace tamber::DiscCheck {

namespace {

constexpr std::int64_t psdSizeAt = 44;      // in INFO.VCD
constexpr std::int64_t highestListAt = 52;  // in INFO.VCD
constexpr std::int64_t lotSectors = 32;
constexpr std::int64_t mostPSDSectors = 256;
constexpr std::int64_t noList = 0xFFFF;
constexpr std::int64_t playList = 0x10, selectionList = 0x18, extendedSelectionList = 0x1A;

std::int64_t be(std::span<const std::uint8_t> bytes, std::int64_t at, std::int64_t count) {
    return readBigEndian(bytes, at, count).value_or(-1);
}

// The list id a descriptor carries (its top bit marks a list players may refuse); -1 for what
// is no list.
std::int64_t listID(std::span<const std::uint8_t> psd, std::int64_t at) {
    const std::int64_t kind = be(psd, at, 1);
    std::int64_t id = -1;
    if (kind == playList) id = be(psd, at + 2, 2);
    if (kind == selectionList || kind == extendedSelectionList) id = be(psd, at + 4, 2);
    return id < 0 ? -1 : id & 0x7FFF;
}

std::string menusWord(std::size_t menus) { return std::to_string(menus) + (menus == 1 ? " menu" : " menus"); }

} // namespace

void vcdPlaySequence(const FileReader& bin, std::size_t menus, Report& report) {
    const auto info = userData(bin, VCDAuthor::infoLSN, 1);
    if (!info) return;  // the length test has said so
    const std::int64_t psdSize = be(*info, psdSizeAt, 4), highest = be(*info, highestListAt, 2);
    if (psdSize <= 0) {
        if (menus > 0)
            report.problems.push_back("The Video CD image has no play sequence (PSD.VCD), so players show none of its " +
                                      menusWord(menus) + ".");
        return;
    }
    const std::int64_t psdSectors = (psdSize + 2047) / 2048;
    const auto lot = userData(bin, VCDAuthor::lotLSN, lotSectors);
    const auto psd = psdSectors <= mostPSDSectors ? userData(bin, VCDAuthor::psdLSN, psdSectors) : std::nullopt;
    if (!lot || !psd) {
        report.problems.push_back("The Video CD image's play sequence (LOT.VCD and PSD.VCD) cannot be read.");
        return;
    }
    const std::span<const std::uint8_t> sequence = std::span(*psd).first(std::size_t(psdSize));
    std::size_t selections = 0;
    bool led = highest >= 1;
    for (std::int64_t id = 1; led && id <= highest; ++id) {
        const std::int64_t word = be(*lot, 2 * id, 2);
        if (word == noList) continue;
        const std::int64_t kind = be(sequence, word * 8, 1);
        led = listID(sequence, word * 8) == id;
        if (kind == selectionList || kind == extendedSelectionList) ++selections;
    }
    if (!led) {
        report.problems.push_back("The Video CD image's list table (LOT.VCD) does not lead to its play sequence "
                                  "(PSD.VCD), so players cannot find its menus and titles.");
        return;
    }
    if (selections != menus)
        report.problems.push_back("The Video CD image's play sequence (PSD.VCD) holds " + menusWord(selections) +
                                  ", but the project has " + std::to_string(menus) + ".");
}

} // namespace tamber::DiscCheck
