// The DVD-Video section of the disc report: the video manager, then each title set with its
// streams, menus, titles, chapters and VOB files, read back from the IFO files.
#include "dvd/DVDReportDetail.h"
#include "udf/DiscSector.h"

#include "dvd/IFOLayout.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tamber::DiscReport {

namespace fs = std::filesystem;

namespace {

// Builds the DVD-Video part of the report as lines of text, working from the IFO files and the
// folder listing of VIDEO_TS. Control runs from dvd, which reads the video manager and notes which
// disc title each set's titles belong to, to titleSet for each set in number order, and on to the
// menu and title readers. Table pointers in the IFO files are sector numbers and are multiplied by
// this constant, while offsets inside a table are bytes from that table's start. Program chains
// are parsed into PGC values first, so chapter times can be summed later without going back to the
// file. A part that cannot be read gets a line saying so, and the report goes on with the next
// part.
constexpr std::int64_t sector = discSectorBytes;

// Each half of the byte is one decimal digit, so 0x59 gives 5 * 10 + 9 = 59.
std::int64_t bcd(std::int64_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// The high bit of the category marks an entry menu, and the low four bits say which kind. The same
// kind number is looked up by owner: 0x83 gives " (root menu)" in a title set but nothing in the
// manager. An empty result leaves the menu with its number alone.
std::string menuType(std::int64_t category, MenuOwner owner) {
    if ((category & 0x80) == 0) return "";
    const std::int64_t kind = category & 0x0F;
    const char* name = nullptr;
    if (owner == MenuOwner::manager && kind == 2) name = "title menu";
    if (owner == MenuOwner::titleSet) {
        static const char* const setMenus[] = {"root menu", "subtitle menu", "audio menu", "angle menu", "chapter menu"};
        // The range test keeps kind - 3 within the five names.
        if (kind >= 3 && kind <= 7) name = setMenus[kind - 3];
    }
    return name ? std::string(" (") + name + ")" : "";
}

// Exact comparison of doubles works here because dvdTime assigns these same literals; a rate that
// had been calculated could miss both.
std::string rateText(double fps) {
    if (fps == 25) return "25 fps";
    if (fps == 29.97) return "29.97 fps";
    return "no frame rate";
}

// The format must hold exactly one int conversion, since n is the sole argument passed. "VTS_%02d"
// with 3 gives "VTS_03".
std::string twoDigits(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The match is exact, including upper and lower case.
bool isListed(const std::vector<std::string>& listing, const std::string& name) {
    return std::ranges::find(listing, name) != listing.end();
}

// Chapter (chain, program) starts at the summed times of the cells before the program's entry cell.
double chapterStart(const std::vector<ChainEntry>& chains, std::int64_t chain, std::int64_t program) {
    // Chain and program numbers count from 1, so both are checked before 1 is taken off for the
    // index. A chapter that points to a missing or unreadable chain is shown at 0 rather than
    // dropped.
    if (chain < 1 || chain > std::int64_t(chains.size()) || !chains[std::size_t(chain - 1)].pgc) return 0;
    const PGC& p = *chains[std::size_t(chain - 1)].pgc;
    if (program < 1 || program > std::int64_t(p.entries.size())) return 0;
    const std::int64_t entry = p.entries[std::size_t(program - 1)];
    if (entry < 1) return 0;
    // With entry cell 4, the times of cells 1 to 3 are added. The minimum stops the sum at the
    // times that were read, which may be none if the chain has no cell playback table.
    const auto before = std::min<std::size_t>(std::size_t(entry - 1), p.cellSeconds.size());
    double start = 0;
    for (std::size_t i = 0; i < before; ++i) start += p.cellSeconds[i];
    return start;
}

void titleLines(ByteReader& r, std::int64_t chapterTable, const std::vector<ChainEntry>& chains,
                const std::map<std::int64_t, std::int64_t>& titles, Lines& lines) {
    // The chapter table opens with a 2-byte title count and, at byte 4, the address of its last
    // byte; the 4-byte title offsets start at byte 8.
    const std::int64_t count = r.number(chapterTable, 2);
    const std::int64_t m = std::min<std::int64_t>(count, 99);
    for (std::int64_t i = 1; i <= m; ++i) {
        const std::int64_t offset = r.number(chapterTable + 8 + 4 * (i - 1), 4);
        // A title's chapter list has no count of its own, so it ends where the next one begins, or
        // for the last title one past the table's end address. With offsets 16 and 28 and end
        // address 35, the titles have (28 - 16) / 4 = 3 and (36 - 28) / 4 = 2 chapters.
        const std::int64_t next = i < count ? r.number(chapterTable + 8 + 4 * i, 4) : r.number(chapterTable + 4, 4) + 1;
        // Offsets that run backwards give 0 chapters instead of a negative count, and the cap of
        // 999 bounds the loop on damaged data.
        const std::int64_t chapters = std::min<std::int64_t>(std::max<std::int64_t>(next - offset, 0) / 4, 999);
        std::vector<std::pair<std::int64_t, std::int64_t>> list;
        for (std::int64_t k = 1; k <= chapters; ++k) {
            const std::int64_t at = chapterTable + offset + 4 * (k - 1);
            list.emplace_back(r.number(at, 2), r.number(at + 2, 2));
        }
        std::string label = "Title " + std::to_string(i);
        // A title that the manager's table does not mention keeps its number within the set and
        // gets no disc number.
        if (auto d = titles.find(i); d != titles.end()) label += " (disc title " + std::to_string(d->second) + ")";

        // The chain of the first chapter supplies the title's length, rate and counts. An empty
        // chapter list gives 0, which the next test turns into the "could not read it" line.
        const std::int64_t f = list.empty() ? 0 : list.front().first;
        if (f < 1 || f > std::int64_t(chains.size()) || !chains[std::size_t(f - 1)].pgc) {
            lines.push_back("    " + label + ": could not read it");
            continue;
        }
        const PGC& p = *chains[std::size_t(f - 1)].pgc;
        lines.push_back("    " + label + ": " + time(p.seconds) + " (" + rateText(p.fps) + "); " +
                        plural(chapters, "chapter") + ", " + plural(p.programs, "program") + ", " +
                        plural(p.cells, "cell") + ", program chain " + std::to_string(f));
        lines.push_back("      Chapters:");
        std::vector<double> starts;
        // Each chapter is looked up in the chain it names, which need not be the one described in
        // the heading. Its time counts from the start of that chain.
        for (const auto& [chain, program] : list) starts.push_back(chapterStart(chains, chain, program));
        timeList(starts, "        ", lines);
        // Programs without a chapter entry are reported separately: 6 programs and 5 chapters
        // leave 1.
        if (p.programs > chapters)
            lines.push_back("      (" + plural(p.programs - chapters, "program") + " after the chapters: an end point)");
    }
}

} // namespace

// Reads a 4-byte time code: hours, minutes and seconds in decimal digits, then a byte that packs
// the frame rate and the frame number.
DVDTime dvdTime(ByteReader& r, std::int64_t offset) {
    const std::int64_t hours = bcd(r.number(offset, 1));
    const std::int64_t minutes = bcd(r.number(offset + 1, 1));
    const std::int64_t seconds = bcd(r.number(offset + 2, 1));
    const std::int64_t frame = r.number(offset + 3, 1);
    // The top two bits are the rate, so they are masked off the tens digit. For 0xE5 the rate code
    // is 3 and the frame number is 2 * 10 + 5 = 25.
    const std::int64_t frames = ((frame >> 4) & 0x03) * 10 + (frame & 0x0F);
    DVDTime t;
    t.seconds = double(hours * 3600 + minutes * 60 + seconds);
    switch (frame >> 6) {
    case 1:
        t.fps = 25;
        t.seconds += double(frames) / 25;
        break;
    case 3:
        t.fps = 29.97;
        // The time code numbers 30 frames to a second even though they play at 29.97, so the
        // fraction is taken over 30.
        t.seconds += double(frames) / 30;
        break;
    // With no known rate the frame number cannot be turned into time; the whole seconds stand and
    // fps stays 0.
    default:
        break;
    }
    return t;
}

std::optional<PGC> pgc(ByteReader& r, std::int64_t g) {
    // An offset of 0 means there is no chain, and the whole fixed header must fit in the file
    // before its fields are read.
    if (g <= 0 || g + IFOLayout::chainHeaderSize > r.size()) return std::nullopt;
    PGC p;
    p.programs = r.number(g + 2, 1);
    p.cells = r.number(g + 3, 1);
    const DVDTime t = dvdTime(r, g + 4);
    p.seconds = t.seconds;
    p.fps = t.fps;
    // Offsets in the header count from the chain's own start, and 0 means the table is absent. The
    // command table begins with the numbers of pre- and post-commands, which are added together.
    if (const std::int64_t commands = r.number(g + IFOLayout::chainCommands, 2); commands >= 1)
        p.commands = r.number(g + commands, 2) + r.number(g + commands + 2, 2);
    // One byte per program gives its entry cell. Without a map the list stays empty, and
    // chapterStart then answers 0.
    if (const std::int64_t map = r.number(g + IFOLayout::chainProgramMap, 2); map >= 1)
        for (std::int64_t i = 0; i < p.programs; ++i) p.entries.push_back(r.number(g + map + i, 1));
    // Cell records are 24 bytes long, with the playing time 4 bytes in.
    if (const std::int64_t playback = r.number(g + IFOLayout::chainCellPlayback, 2); playback >= 1)
        for (std::int64_t c = 1; c <= p.cells; ++c) p.cellSeconds.push_back(dvdTime(r, g + playback + 24 * (c - 1) + 4).seconds);
    return p;
}

std::vector<ChainEntry> pgcTable(ByteReader& r, std::int64_t t) {
    if (t <= 0 || t >= r.size()) return {};
    std::vector<ChainEntry> chains;
    const std::int64_t count = std::min<std::int64_t>(r.number(t, 2), 999);
    for (std::int64_t k = 1; k <= count; ++k) {
        const std::int64_t entry = t + 8 + 8 * (k - 1);
        const std::int64_t category = r.number(entry, 1);
        // The chain's offset counts from the table's start. An unreadable chain is still added,
        // without a PGC, so that chain number k stays at index k - 1 for the lookups by number.
        chains.push_back({category, pgc(r, t + r.number(entry + 4, 4))});
    }
    return chains;
}

// Unpacks the two attribute bytes by division and remainder. For 0x5C and 0x00 the coding is 1,
// the standard 1, the shape 3 and the resolution 0: "MPEG-2, 720×576, 16:9, PAL (25 fps)".
std::string videoText(ByteReader& r, std::int64_t offset) {
    const std::int64_t b0 = r.number(offset, 1);
    const std::int64_t b1 = r.number(offset + 1, 1);
    const std::int64_t coding = b0 / 64;
    const std::string codingText = coding == 0 ? "MPEG-1" : coding == 1 ? "MPEG-2" : "unknown coding";
    const std::int64_t resolution = (b1 / 4) % 4;
    const std::int64_t width = resolution == 0 ? 720 : resolution == 1 ? 704 : 352;
    const bool pal = (b0 / 16) % 4 == 1;
    std::int64_t height = pal ? 576 : 480;
    // Resolution 3 keeps the width of 352 and halves the lines, to 288 for PAL or 240 for NTSC.
    if (resolution == 3) height /= 2;
    const std::int64_t shape = (b0 / 4) % 4;
    const std::string shapeText = shape == 0 ? "4:3" : shape == 3 ? "16:9" : "unknown shape";
    std::string text = codingText + ", " + std::to_string(width) + "\u00D7" + std::to_string(height) + ", " + shapeText +
                       ", " + (pal ? "PAL (25 fps)" : "NTSC (29.97 fps)");
    if (b1 & 0x02) text += ", letterboxed";
    return text;
}

// The coding is in the top three bits of the first byte, the language type in bits 2 and 3. Bytes
// 0x04 and 0x05 give AC-3 with a language, 6 channels and 48 kHz.
std::string audioText(ByteReader& r, std::int64_t offset) {
    const std::int64_t b0 = r.number(offset, 1);
    const std::int64_t b1 = r.number(offset + 1, 1);
    const std::int64_t b5 = r.number(offset + 5, 1);
    std::string coding;
    switch (b0 / 32) {
    case 0: coding = "AC-3"; break;
    case 2: coding = "MPEG-1"; break;
    case 3: coding = "MPEG-2"; break;
    case 4: coding = "LPCM"; break;
    case 6: coding = "DTS"; break;
    default: coding = "unknown coding"; break;
    }
    // The two letters are read as a language when the type is 1; otherwise they are ignored.
    const std::string lang = (b0 % 16) / 4 == 1 ? language(r.text(offset + 2, 2)) : "no language";
    // The field holds the channel count less one, so 5 means 6 channels.
    const std::int64_t ch = b1 % 8;
    const std::string channels = ch == 0 ? "mono" : ch == 1 ? "stereo" : std::to_string(ch + 1) + " channels";
    const std::string rate = (b1 / 16) % 4 == 1 ? "96 kHz" : "48 kHz";
    std::string extension;
    if (b5 == 2) extension = ", for the visually impaired";
    if (b5 == 3) extension = ", director's comments";
    if (b5 == 4) extension = ", alternative";
    return coding + ", " + lang + ", " + channels + ", " + rate + extension;
}

std::string subpictureText(ByteReader& r, std::int64_t offset) {
    const std::int64_t b0 = r.number(offset, 1);
    const std::int64_t b5 = r.number(offset + 5, 1);
    // Here the language type sits in the lowest two bits, not in bits 2 and 3 as for sound.
    std::string text = b0 % 4 == 1 ? language(r.text(offset + 2, 2)) : "no language";
    if (b5 == 2) text += ", large";
    if (b5 == 3) text += ", for children";
    if (b5 == 5) text += ", closed captions";
    if (b5 == 9) text += ", forced";
    return text;
}

void menus(ByteReader& r, std::int64_t u, MenuOwner owner, Lines& lines) {
    // The offset is in bytes. Callers multiply a sector pointer, so an absent table arrives as 0.
    if (u <= 0) {
        lines.push_back("  Menus: none");
        return;
    }
    const std::int64_t units = std::min<std::int64_t>(r.number(u, 2), 99);
    for (std::int64_t j = 1; j <= units; ++j) {
        // After an 8-byte header, each language unit takes 8 bytes: the language code first, and
        // at byte 4 the offset of its chain table, counted from u.
        const std::int64_t unit = u + 8 + 8 * (j - 1);
        const std::string code = r.text(unit, 2);
        const auto chains = pgcTable(r, u + r.number(unit + 4, 4));
        lines.push_back("  Menus, " + language(code) + ": " + std::to_string(chains.size()));
        for (std::size_t k = 0; k < chains.size(); ++k) {
            const std::string head = "    Menu " + std::to_string(k + 1) + menuType(chains[k].category, owner) + ": ";
            // There are three outcomes: a chain that could not be read, one with cells to play,
            // and one without cells, which has commands but no picture or time to show.
            const auto& p = chains[k].pgc;
            if (!p)
                lines.push_back(head + "could not read it");
            else if (p->cells >= 1)
                lines.push_back(head + time(p->seconds) + ", " + plural(p->cells, "cell") + ", " +
                                plural(p->commands, "command"));
            else
                lines.push_back(head + "no picture, " + plural(p->commands, "command"));
        }
    }
}

void titleSet(const fs::path& videoTS, int n, const std::vector<std::string>& listing,
              const std::map<std::int64_t, std::int64_t>& titles, Lines& lines) {
    const std::string base = twoDigits("VTS_%02d", n);
    const std::string ifo = base + "_0.IFO";
    lines.push_back("TITLE SET " + std::to_string(n) + " (" + ifo + ")");

    auto reader = ByteReader::open(videoTS / ifo);
    // A missing or foreign IFO ends just this branch; the VOB files further down are still listed.
    if (!reader) {
        lines.push_back("  Could not read " + ifo + ": it is missing or cannot be opened.");
    } else if (reader->text(0, 12) != "DVDVIDEO-VTS") {
        lines.push_back("  Could not read " + ifo + ": it is not a DVD title set.");
    } else {
        ByteReader& r = *reader;
        lines.push_back("  Video: " + videoText(r, IFOLayout::titleVideo));
        // Counts are held to the 8 sound and 32 subtitle slots, so a damaged count does not run
        // into the fields that follow.
        if (const std::int64_t sounds = r.number(IFOLayout::titleSoundCount, 2); sounds == 0)
            lines.push_back("  Sound: none");
        else
            for (std::int64_t i = 1; i <= std::min<std::int64_t>(sounds, 8); ++i)
                lines.push_back("  Sound " + std::to_string(i) + ": " + audioText(r, IFOLayout::titleSound + 8 * (i - 1)));
        if (const std::int64_t subtitles = r.number(IFOLayout::titleSubpictureCount, 2); subtitles == 0)
            lines.push_back("  Subtitles: none");
        else
            for (std::int64_t i = 1; i <= std::min<std::int64_t>(subtitles, 32); ++i)
                lines.push_back("  Subtitles " + std::to_string(i) + ": " + subpictureText(r, IFOLayout::titleSubpicture + 6 * (i - 1)));

        const std::int64_t menuUnits = r.number(IFOLayout::menuChainTable, 4);
        if (menuUnits > 0)
            lines.push_back("  Menu video: " + videoText(r, IFOLayout::menuVideo) + "; " +
                            plural(std::min<std::int64_t>(r.number(IFOLayout::menuSoundCount, 2), 8), "sound stream") + ", " +
                            plural(std::min<std::int64_t>(r.number(IFOLayout::menuSubpictureCount, 2), 1), "subpicture stream"));
        // Called even when the pointer is 0, because menus then writes the "none" line.
        menus(r, menuUnits * sector, MenuOwner::titleSet, lines);

        const auto chains = pgcTable(r, r.number(IFOLayout::titleChainTable, 4) * sector);
        const std::int64_t chapterTable = r.number(IFOLayout::partOfTitleTable, 4) * sector;
        // Without this test a pointer of 0 would make the file's own header be read as a chapter
        // table.
        const std::int64_t m = chapterTable == 0 ? 0 : std::min<std::int64_t>(r.number(chapterTable, 2), 99);
        lines.push_back("  Titles: " + std::to_string(m) + " (" + plural(std::int64_t(chains.size()), "program chain") + ")");
        if (m > 0) titleLines(r, chapterTable, chains, titles, lines);

        if (const std::int64_t cellTable = r.number(IFOLayout::titleCellTable, 4); cellTable > 0) {
            // The end address is the table's last byte: 8 header bytes and 12 per cell, less one.
            // For 5 cells that is 67, and (67 - 7) / 12 = 5. A smaller, damaged value gives 0.
            const std::int64_t cells = std::max<std::int64_t>((r.number(cellTable * sector + 4, 4) - 7) / 12, 0);
            lines.push_back("  Cell address table: " + plural(cells, "cell"));
        }
        if (r.cutShort()) lines.push_back("  Could not read all of " + ifo + ": it is cut short or damaged.");
    }

    // Number 0 is the set's menu VOB, and 1 to 9 hold its titles. Absent numbers are skipped, so a
    // gap does not end the list.
    for (int k = 0; k <= 9; ++k) {
        const std::string vob = base + "_" + std::to_string(k) + ".VOB";
        if (!isListed(listing, vob)) continue;
        lines.push_back("  " + vob + ": " + size(fileSize(videoTS / vob).value_or(0)) + (k == 0 ? " (menus)" : ""));
    }
}

void dvd(const fs::path& videoTS, Lines& lines) {
    const std::vector<std::string> listing = list(videoTS);
    if (listing.empty()) {
        lines.push_back("VIDEO_TS: could not read it (the folder is missing or empty).");
        return;
    }
    lines.push_back("VIDEO MANAGER (VIDEO_TS.IFO)");

    // Title set number, then title number inside the set, to disc title number. It is filled from
    // the manager's title table and handed to titleSet one set at a time.
    std::map<int, std::map<std::int64_t, std::int64_t>> titleMaps;
    // Stays 0 if the manager cannot be read, and the sets are then found from the folder listing
    // alone.
    std::int64_t managedSets = 0;
    auto reader = ByteReader::open(videoTS / "VIDEO_TS.IFO");
    if (!reader) {
        lines.push_back("  Could not read VIDEO_TS.IFO: it is missing or cannot be opened.");
    } else if (reader->text(0, 12) != "DVDVIDEO-VMG") {
        lines.push_back("  Could not read VIDEO_TS.IFO: it is not a DVD video manager.");
    } else {
        ByteReader& r = *reader;
        managedSets = r.number(IFOLayout::titleSetCount, 2);
        lines.push_back("  Title sets: " + std::to_string(managedSets));
        if (const std::string provider = r.text(IFOLayout::provider, 32); !provider.empty()) lines.push_back("  Provider: " + provider);
        // Unlike the table pointers, this one is already a byte offset, so it is not multiplied by
        // the sector size.
        if (const auto firstPlay = pgc(r, r.number(IFOLayout::firstPlayChain, 4)))
            lines.push_back("  First Play: " + plural(firstPlay->commands, "command"));
        else
            lines.push_back("  First Play: none");

        const std::int64_t search = r.number(IFOLayout::titleSearchTable, 4) * sector;
        const std::int64_t titles = search == 0 ? 0 : std::min<std::int64_t>(r.number(search, 2), 99);
        lines.push_back("  Titles: " + std::to_string(titles));
        for (std::int64_t s = 1; s <= titles; ++s) {
            // Records of 12 bytes follow an 8-byte header, so title 3 starts 8 + 24 = 32 bytes
            // into the table.
            const std::int64_t entry = search + 8 + 12 * (s - 1);
            const std::int64_t angles = r.number(entry + 1, 1);
            const std::int64_t chapters = r.number(entry + 2, 2);
            const std::int64_t set = r.number(entry + 6, 1);
            const std::int64_t inSet = r.number(entry + 7, 1);
            lines.push_back("    Title " + std::to_string(s) + ": title set " + std::to_string(set) + ", its title " +
                            std::to_string(inSet) + "; " + plural(chapters, "chapter") + ", " + plural(angles, "angle"));
            // If two disc titles name the same title of a set, the later one is kept.
            titleMaps[int(set)][inSet] = s;
        }
        if (const std::int64_t units = r.number(IFOLayout::managerMenuChainTable, 4); units == 0)
            lines.push_back("  Menus: none");
        else
            menus(r, units * sector, MenuOwner::manager, lines);
        if (r.cutShort()) lines.push_back("  Could not read all of VIDEO_TS.IFO: it is cut short or damaged.");
    }

    if (isListed(listing, "VIDEO_TS.VOB"))
        lines.push_back("  VIDEO_TS.VOB: " + size(fileSize(videoTS / "VIDEO_TS.VOB").value_or(0)) + " (menus)");

    // Joins the sets the manager promises with those in the folder, sorted and without repeats. If
    // it promises 2 and the folder also holds VTS_03_0.IFO, sets 1, 2 and 3 are reported; a
    // promised set with no file gets its "could not read" line.
    std::set<int> sets;
    for (std::int64_t n = 1; n <= std::min<std::int64_t>(managedSets, 99); ++n) sets.insert(int(n));
    for (const std::string& name : listing) {
        if (!name.starts_with("VTS_") || !name.ends_with("_0.IFO")) continue;
        const std::string digits = name.substr(4, 2);
        // The digit test comes before std::stoi, which throws on text that is not a number; a name
        // such as VTS_AB_0.IFO is passed over.
        if (std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) sets.insert(std::stoi(digits));
    }
    for (int n : sets) {
        lines.push_back("");
        // Indexing creates an empty map for a set without disc titles, so its titles are listed
        // without disc numbers.
        titleSet(videoTS, n, listing, titleMaps[n], lines);
    }
}

} // namespace tamber::DiscReport
