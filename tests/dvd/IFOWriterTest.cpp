/*
 * Builds small program chains and title sets by hand, runs them through the writer and compares
 * the returned bytes at fixed offsets, without writing a file. be16, be32 and slice read the
 * big-endian output; table follows a sector pointer in a file's head to the table it names, and
 * offsets found there count from that table's start. Tests of whole title sets start from
 * oneTitle. End addresses name the last byte, so they are one less than the length.
 */
#include "dvd/IFOWriter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamber;

namespace {

// at() throws past the end, so output that is too short fails the test instead of reading stray
// memory.
std::uint32_t be16(const Bytes& b, size_t at) { return std::uint32_t(b.at(at)) << 8 | b.at(at + 1); }
std::uint32_t be32(const Bytes& b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
// Iterators are not bounds-checked like at(): at + n must stay within b.
Bytes slice(const Bytes& b, size_t at, size_t n) { return Bytes(b.begin() + long(at), b.begin() + long(at + n)); }
// Byte offset of the table whose start sector a VTSI_MAT or VMGI_MAT field holds.
size_t table(const Bytes& ifo, size_t field) { return size_t(be32(ifo, field)) * 2048; }

DVDCell cell(int vob, int id, int first, int last) {
    DVDCell c;
    c.vobID = vob;
    c.cellID = id;
    c.first = first;
    c.lastVOBU = last;
    c.last = last;
    c.seconds = 1;
    return c;
}

// One title of two chapters in one VOB, without menus.
IFOWriter::TitleSet oneTitle() {
    IFOWriter::TitleSet set;
    DVDPGC title;
    title.cells = {cell(1, 1, 0, 99), cell(1, 2, 100, 199)};
    title.cells[0].firstOfVOB = true;
    title.programs = {1, 2};
    title.entry = 0x81;
    title.audio = true;
    set.titles = {title};
    set.titleCells = title.cells;
    set.titleVOBUs = {0, 100};
    set.titleVOBUTimes = {{{0, 0.0}, {100, 1.0}}};
    set.titleSectors = 200;
    return set;
}

} // namespace

TEST(IFOWriter, CommandOnlyChain) {
    DVDPGC chain;
    chain.pre = {DVDCmd::set(1, 0), DVDCmd::goTo(3), DVDCmd::exit};
    chain.post = {DVDCmd::nop};
    Bytes b = IFOWriter::pgc(chain, false);
    // A fixed head of 0xEC bytes, then the command table: eight bytes of its own head and eight
    // for each of the four commands.
    ASSERT_EQ(b.size(), 0xECu + 8 + 8 * 4);
    // Offsets count from the chain's start, and 0 means the part is absent, as the program map and
    // both cell tables are here.
    EXPECT_EQ(be16(b, 0xE4), 0xECu);
    EXPECT_EQ(be16(b, 0xE6), 0u);
    EXPECT_EQ(be16(b, 0xE8), 0u);
    EXPECT_EQ(be16(b, 0xEA), 0u);
    EXPECT_EQ(slice(b, 0xEC, 8), (Bytes{0, 3, 0, 1, 0, 0, 0, 8 * 4 + 7}));
    EXPECT_EQ(slice(b, 0xEC + 8 + 16, 8), Bytes(DVDCmd::exit.begin(), DVDCmd::exit.end()));
    EXPECT_EQ(be32(b, 0xA4), 0x00108080u) << "black palette";

    Bytes empty = IFOWriter::pgc(DVDPGC(), true);
    ASSERT_EQ(empty.size(), 0xECu + 8);
    EXPECT_EQ(slice(empty, 0xEC, 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 7}));
}

TEST(IFOWriter, StreamControl) {
    DVDPGC menu;
    menu.subpicture = true;
    menu.subpictureLetterbox = true;
    Bytes b = IFOWriter::pgc(menu, false);
    // The four bytes are the stream numbers for 4:3, wide, letterbox and pan and scan, with the
    // top bit marking the stream as present. The letterbox version is stream 1, hence the 1 in the
    // third byte.
    EXPECT_EQ(be32(b, 0x1C), 0x80000100u);
    EXPECT_EQ(slice(b, 0x0C, 16), Bytes(16, 0)) << "no audio unless asked";

    menu.subpictureLetterbox = false;
    menu.audio = true;
    b = IFOWriter::pgc(menu, false);
    EXPECT_EQ(be32(b, 0x1C), 0x80000000u);
    EXPECT_EQ(be16(b, 0x0C), 0x8000u);
    EXPECT_EQ(be16(b, 0x0E), 0u);

    DVDPGC title;
    title.audioStreams = 3;
    title.subtitleStreams = 2;
    b = IFOWriter::pgc(title, false);
    // Streams take the slots in order: three audio numbers with the top bit set, then an unused
    // slot. A title's subtitle has the same number in the four display modes, so stream 1 gives
    // 0x81, 1, 1, 1.
    EXPECT_EQ(slice(b, 0x0C, 8), (Bytes{0x80, 0, 0x81, 0, 0x82, 0, 0, 0}));
    EXPECT_EQ(slice(b, 0x1C, 12), (Bytes{0x80, 0, 0, 0, 0x81, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(IFOWriter, ChainWithCells) {
    DVDPGC chain;
    chain.cells = {cell(1, 1, 0, 9), cell(1, 2, 10, 19), cell(2, 1, 20, 29)};
    chain.cells[2].firstOfVOB = true;
    chain.cells[1].still = 255;
    chain.cells[0].seconds = 1.5;
    chain.programs = {1, 2, 3};
    Bytes b = IFOWriter::pgc(chain, true);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(b[3], 3);
    // 1.5 + 1 + 1 s in BCD; half a second is 12.5 frames, written as 12, and 0x40 is the 25 fps
    // mark.
    EXPECT_EQ(slice(b, 4, 4), (Bytes{0x00, 0x00, 0x03, 0x52})) << "3.5 s at 25 fps, frame 12";
    size_t map = be16(b, 0xE6), playback = be16(b, 0xE8), position = be16(b, 0xEA);
    EXPECT_EQ(map, 0xECu + 8);
    EXPECT_EQ(playback, map + 4) << "three program entries padded to even";
    EXPECT_EQ(position, playback + 3 * 24);
    EXPECT_EQ(b.size(), position + 3 * 4);
    EXPECT_EQ(b[playback], 0x00) << "first cell";
    // The second cell continues the VOB of the first. The third starts another and is marked
    // firstOfVOB, which changes the flag.
    EXPECT_EQ(b[playback + 24], 0x08);
    EXPECT_EQ(b[playback + 24 + 2], 255) << "still byte";
    EXPECT_EQ(b[playback + 48], 0x02) << "new VOB ID";
    EXPECT_EQ(be32(b, playback + 48 + 8), 20u);
    EXPECT_EQ(be32(b, playback + 48 + 20), 29u);
    EXPECT_EQ(slice(b, position + 8, 4), (Bytes{0, 2, 0, 1}));

    chain.programs.clear();
    EXPECT_EQ(IFOWriter::pgc(chain, true).size(), 0xECu + 8) << "cells without programs are left out";
}

TEST(IFOWriter, ChainTable) {
    DVDPGC a, b;
    a.entry = 0x83;
    b.pre = {DVDCmd::nop};
    Bytes t = IFOWriter::pgcTable({a, b}, false);
    EXPECT_EQ(be16(t, 0), 2u);
    EXPECT_EQ(be32(t, 4), t.size() - 1);
    EXPECT_EQ(be32(t, 8), 0x83000000u);
    // Chain offsets count from the table: eight bytes of head and two entries of eight put the
    // first at 24. It has no commands, so the second follows after 0xEC + 8 bytes.
    EXPECT_EQ(be32(t, 12), 24u);
    EXPECT_EQ(be32(t, 20), 24u + 0xEC + 8);
}

TEST(IFOWriter, CellAddressTableIsSorted) {
    Bytes t = IFOWriter::cellAddressTable({cell(2, 1, 30, 39), cell(1, 2, 10, 19), cell(1, 1, 0, 9)});
    EXPECT_EQ(be16(t, 0), 2u) << "distinct VOB IDs";
    EXPECT_EQ(be32(t, 4), 12u * 3 + 7);
    EXPECT_EQ(slice(t, 8, 12), (Bytes{0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(slice(t, 20, 4), (Bytes{0, 1, 2, 0}));
    EXPECT_EQ(slice(t, 32, 4), (Bytes{0, 2, 1, 0}));
    EXPECT_EQ(t.size(), 8u + 36);
}

TEST(IFOWriter, VOBUMapAndSectors) {
    Bytes m = IFOWriter::vobuMap({0, 7, 300});
    // The end address is 4 + 3 × 4 - 1 = 15, and sector 300 is 1 × 256 + 44.
    EXPECT_EQ(m, (Bytes{0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 1, 44}));
    EXPECT_EQ(IFOWriter::sectors(Bytes(1, 1)).size(), 2048u);
    EXPECT_EQ(IFOWriter::sectors(Bytes(2048, 1)).size(), 2048u);
    EXPECT_EQ(IFOWriter::sectors(Bytes{}).size(), 0u);
}

TEST(IFOWriter, Attributes) {
    struct Case {
        bool pal, wide;
        int byte;
    } video[] = {{false, false, 0x43}, {false, true, 0x4E}, {true, false, 0x53}, {true, true, 0x5E}};
    // PAL adds 0x10 to the NTSC byte; 16:9 turns the low four bits from 3 into 0xE.
    for (auto c : video) {
        DVDAttributes a;
        a.pal = c.pal;
        a.wide = c.wide;
        EXPECT_EQ(a.video(), (Bytes{std::uint8_t(c.byte), 0})) << c.pal << c.wide;
    }

    struct Language {
        const char* lang;
        Bytes code;
    } languages[] = {{"en", {0x65, 0x6E}}, {"eng", {0x65, 0x6E}}, {"de", {0x64, 0x65}}, {"x", {0x78, 0x20}}, {"", {0x20, 0x20}}};
    // Codes are exactly two bytes: eng gives the same as en, and a single letter is filled up with
    // a space.
    for (const auto& l : languages) EXPECT_EQ(slice(DVDAttributes().audio({.lang = l.lang}), 2, 2), l.code) << l.lang;

    DVDAttributes a;
    EXPECT_EQ(a.audio({.lang = "en"}), (Bytes{0x04, 0x01, 0x65, 0x6E, 0, 0x01, 0, 0}));
    a.lpcm = true;
    // LPCM adds 0x80 to the first byte, commentary turns byte 5 from 1 into 3.
    EXPECT_EQ(a.audio({.lang = "fr", .commentary = true}), (Bytes{0x84, 0x01, 0x66, 0x72, 0, 0x03, 0, 0}));
    EXPECT_EQ(a.subpicture(), (Bytes{0x01, 0, 0x65, 0x6E, 0, 0x01}));

    a.titleSounds = {{"en", false}, {"de", true}};
    a.titleSubtitles = {"en", "fr"};
    // Indexes into titleSubtitles count from zero: 1 is fr, whose record ends in 9 instead of 1.
    a.forcedSubtitles = {1};
    auto streams = a.titleStreams();
    EXPECT_EQ(slice(streams.audio, 0, 2), (Bytes{0, 2}));
    EXPECT_EQ(streams.audio.size(), 2u + 16);
    EXPECT_EQ(slice(streams.audio, 10, 8), (Bytes{0x84, 0x01, 0x64, 0x65, 0, 0x03, 0, 0}));
    EXPECT_EQ(streams.subs, (Bytes{0, 2, 0x01, 0, 0x65, 0x6E, 0, 0x01, 0x01, 0, 0x66, 0x72, 0, 0x09}));
}

TEST(IFOWriter, TimeMapUnits) {
    // VOBUs every half second up to the given last start; sector = 10 × index.
    auto vobus = [](double last) {
        std::vector<IFOWriter::VOBUTime> v;
        for (int i = 0; i * 0.5 <= last; ++i) v.push_back({10 * i, i * 0.5});
        return v;
    };
    IFOWriter::TitleSet set = oneTitle();
    set.titles.resize(5, set.titles[0]);
    // Broken time stamps: no map for one that is not a number, the longest map for a huge one.
    set.titleVOBUTimes = {vobus(3000), vobus(2048), vobus(0.5), {{0, 0.0}, {10, std::nan("")}}, {{0, 0.0}, {10, 1e12}}};
    Bytes ifo = IFOWriter::vtsIFO(set);
    size_t t = table(ifo, 0x0D4);
    ASSERT_EQ(be16(ifo, t), 5u);

    // A map holds at most 2048 entries, and the unit in whole seconds grows to fit: 3000 s need
    // unit 2, which gives 1500 entries, the first at 2 s and sector 40. 2048 s just fit with unit
    // 1. Half a second is shorter than a unit and leaves the map empty. At unit 255, the huge
    // title is still in its first VOBU at the first entry, so that entry is sector 0.
    struct Case {
        int unit, entries, firstEntry;
    } cases[] = {{2, 1500, 40}, {1, 2048, 20}, {1, 0, -1}, {1, 0, -1}, {255, 2048, 0}};
    size_t end = 0;
    for (size_t i = 0; i < 5; ++i) {
        size_t map = t + be32(ifo, t + 8 + 4 * i);
        EXPECT_EQ(ifo[map], cases[i].unit) << i;
        EXPECT_EQ(be16(ifo, map + 2), unsigned(cases[i].entries)) << i;
        if (cases[i].firstEntry >= 0) {
            EXPECT_EQ(be32(ifo, map + 4), unsigned(cases[i].firstEntry)) << i;
        }
        end = map + 4 + 4 * size_t(cases[i].entries);
    }
    EXPECT_EQ(be32(ifo, t + 4), end - t - 1);
}

TEST(IFOWriter, MenulessTitleSet) {
    Bytes ifo = IFOWriter::vtsIFO(oneTitle());
    const unsigned sectors = unsigned(ifo.size() / 2048);
    EXPECT_EQ(ifo.size() % 2048, 0u);
    EXPECT_EQ(slice(ifo, 0, 12), Bytes({'D', 'V', 'D', 'V', 'I', 'D', 'E', 'O', '-', 'V', 'T', 'S'}));
    EXPECT_EQ(sectors, 6u) << "VTSI_MAT, PTT, PGCIT, TMAPT, C_ADT, VOBU_ADMAP";
    // The whole set is IFO, backup and 200 title sectors: 2 × 6 + 200 - 1 = 211.
    EXPECT_EQ(be32(ifo, 0x00C), 2 * sectors + 200 - 1);
    EXPECT_EQ(be32(ifo, 0x01C), sectors - 1);
    EXPECT_EQ(be16(ifo, 0x020), 0x11u);
    EXPECT_EQ(be32(ifo, 0x080), 0x3FFu);
    // Menu VOB, menu chains, menu cells and menu VOBU map: 0 says there is none.
    for (size_t field : {0x0C0, 0x0D0, 0x0D8, 0x0DC}) EXPECT_EQ(be32(ifo, field), 0u) << field;
    EXPECT_EQ(be32(ifo, 0x0C4), sectors) << "titles right after the IFO";
    EXPECT_EQ(be32(ifo, 0x0C8), 1u);
    EXPECT_EQ(be16(ifo, 0x102), 1u);
    EXPECT_EQ(slice(ifo, 0x104, 4), (Bytes{0x04, 0x01, 0x65, 0x6E}));
    EXPECT_EQ(be16(ifo, 0x154), 0u);

    size_t ptt = table(ifo, 0x0C8);
    EXPECT_EQ(be16(ifo, ptt), 1u);
    EXPECT_EQ(be32(ifo, ptt + 4), 8u + 4 + 8 - 1);
    EXPECT_EQ(slice(ifo, ptt + 12, 8), (Bytes{0, 1, 0, 1, 0, 1, 0, 2}));
    size_t cells = table(ifo, 0x0E0);
    EXPECT_EQ(be32(ifo, cells + 4), 12u * 2 + 7);
    size_t vobus = table(ifo, 0x0E4);
    EXPECT_EQ(be32(ifo, vobus), 4u * 2 + 3);
}

TEST(IFOWriter, MenusAndPadding) {
    IFOWriter::TitleSet set = oneTitle();
    DVDPGC dispatch;
    dispatch.entry = 0x83;
    dispatch.pre = {DVDCmd::exit};
    set.menus = {dispatch};
    set.attrs.pal = true;
    set.attrs.wide = true;
    // Left at NTSC 4:3, the title attributes differ from the PAL 16:9 ones of attrs, so the video
    // bytes below show which source was used.
    set.titleAttrs = DVDAttributes();
    set.titleAttrs->titleSubtitles = {"de"};
    set.ifoPad = 3;
    Bytes ifo = IFOWriter::vtsIFO(set);
    const unsigned sectors = unsigned(ifo.size() / 2048);
    EXPECT_EQ(sectors, 10u) << "the menu table and three zero sectors more";
    EXPECT_EQ(be32(ifo, 0x01C), sectors - 1);
    EXPECT_EQ(be32(ifo, 0x0C0), 0u) << "a dispatch chain has no menu VOB";
    EXPECT_EQ(be32(ifo, 0x0D8), 0u);
    EXPECT_EQ(be32(ifo, 0x0DC), 0u);
    size_t unit = table(ifo, 0x0D0);
    EXPECT_EQ(slice(ifo, unit, 2), (Bytes{0, 1}));
    // Language en, the flag 0x80 for a root menu, and the offset 16 of its chain table: eight
    // bytes of head and one entry.
    EXPECT_EQ(slice(ifo, unit + 8, 8), (Bytes{0x65, 0x6E, 0, 0x80, 0, 0, 0, 0x10}));
    EXPECT_EQ(be32(ifo, unit + 4), 16u + 8 + 8 + 0xEC + 16 - 1);
    EXPECT_EQ(ifo[0x100], 0x5E) << "menu video from attrs";
    EXPECT_EQ(ifo[0x200], 0x43) << "title video from titleAttrs";
    EXPECT_EQ(slice(ifo, 0x254, 8), (Bytes{0, 1, 0x01, 0, 0x64, 0x65, 0, 0x01}));

    // A menu cell brings a cell table and a VOBU map: 6 + 1 + 2 = 9 sectors. The menu VOB follows
    // the IFO, and the titles follow its ten sectors at 19.
    set.menuCells = {cell(1, 1, 0, 9)};
    set.menuVOBUs = {0};
    set.menuSectors = 10;
    set.ifoPad = 0;
    ifo = IFOWriter::vtsIFO(set);
    const unsigned withCells = unsigned(ifo.size() / 2048);
    EXPECT_EQ(withCells, 9u);
    EXPECT_EQ(be32(ifo, 0x0C0), withCells);
    EXPECT_EQ(be32(ifo, 0x0C4), withCells + 10);
    EXPECT_EQ(be32(ifo, 0x00C), 10 + 2 * withCells + 200 - 1);
    EXPECT_NE(be32(ifo, 0x0D8), 0u);
    EXPECT_EQ(be32(ifo, 0x0DC), be32(ifo, 0x0D8) + 1);
}

TEST(IFOWriter, VideoManager) {
    IFOWriter::VTSInfo first, second;
    first.title.pal = true;
    first.sectors = 1000;
    second.sectors = 500;
    second.menuHasSPU = true;
    DVDPGC router;
    router.pre = {DVDCmd::nop};
    DVDProgram firstPlay = {DVDCmd::set(0, 0), DVDCmd::jumpTT(1)};
    // Chapters, title set and title within that set. Set 9 lies beyond the two given.
    std::vector<IFOWriter::Title> titles = {{2, 1, 1}, {1, 2, 1}, {1, 9, 1}};

    Bytes ifo = IFOWriter::vmgIFO(titles, {first, second}, std::nullopt, firstPlay, {router});
    const unsigned sectors = unsigned(ifo.size() / 2048);
    EXPECT_EQ(sectors, 4u) << "head, TT_SRPT, VTS_ATRT, VMGM_PGCI_UT";
    EXPECT_EQ(slice(ifo, 0, 12), Bytes({'D', 'V', 'D', 'V', 'I', 'D', 'E', 'O', '-', 'V', 'M', 'G'}));
    EXPECT_EQ(be32(ifo, 0x00C), 2 * sectors - 1);
    EXPECT_EQ(be32(ifo, 0x01C), sectors - 1);
    EXPECT_EQ(slice(ifo, 0x026, 5), (Bytes{0, 1, 0, 1, 1}));
    EXPECT_EQ(be16(ifo, 0x03E), 2u);
    std::string provider(ifo.begin() + 0x40, ifo.begin() + 0x60);
    EXPECT_EQ(provider, "TAMBER                          ");
    EXPECT_EQ(be32(ifo, 0x080), 0x400u + 0xEC + 8 + 16 - 1);
    EXPECT_EQ(be32(ifo, 0x084), 0x400u);
    EXPECT_EQ(be32(ifo, 0x0C4), 1u);
    EXPECT_EQ(be32(ifo, 0x0D0), 2u);
    EXPECT_EQ(be32(ifo, 0x0C8), 3u);
    EXPECT_EQ(ifo[0x100], 0x53) << "manager menu video of the first title set's titles";
    EXPECT_EQ(be16(ifo, 0x400 + 0xEC), 2u) << "First Play pre-commands";
    EXPECT_EQ(ifo[0x400 + 7] & 0xC0, 0x40) << "25 fps time code";

    size_t tt = table(ifo, 0x0C4);
    EXPECT_EQ(be16(ifo, tt), 3u);
    EXPECT_EQ(be32(ifo, tt + 4), 12u * 3 + 7);
    EXPECT_EQ(slice(ifo, tt + 8, 8), (Bytes{0x1C, 1, 0, 2, 0, 0, 1, 1}));
    EXPECT_EQ(be32(ifo, tt + 8 + 8), 8u) << "title set 1 right after VIDEO_TS.IFO and .BUP";
    EXPECT_EQ(be32(ifo, tt + 20 + 8), 1008u);
    EXPECT_EQ(be32(ifo, tt + 32 + 8), 1008u) << "a set beyond the list takes the last one's start";

    size_t atrt = table(ifo, 0x0D0);
    EXPECT_EQ(be16(ifo, atrt), 2u);
    EXPECT_EQ(be32(ifo, atrt + 4), 8u + 8 + 2 * 0x21E - 1);
    size_t record = atrt + be32(ifo, atrt + 12);
    EXPECT_EQ(be32(ifo, record), 0x21Du);
    EXPECT_EQ(be16(ifo, record + 0x5C), 1u) << "second set's menu sub-picture";
    EXPECT_EQ(slice(ifo, record + 0x5E, 6), (Bytes{0x01, 0, 0x65, 0x6E, 0, 0x01}));

    size_t unit = table(ifo, 0x0C8);
    EXPECT_EQ(ifo[unit + 11], 0x00) << "no root menu flag in the manager";

    // A given start sector of 5000 replaces the one counted from the manager's own size, which
    // would be 6.
    ifo = IFOWriter::vmgIFO(titles, {first}, 5000, {}, {});
    EXPECT_EQ(ifo.size(), 3u * 2048) << "no manager menus";
    EXPECT_EQ(be32(ifo, 0x0C8), 0u);
    EXPECT_EQ(be32(ifo, table(ifo, 0x0C4) + 8 + 8), 5000u);
}
