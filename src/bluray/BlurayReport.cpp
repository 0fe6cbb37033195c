/*
 * Reads the binary tables of a BDMV folder and appends what they say, as indented text, to one
 * shared list of lines. The index comes first, then the movie objects, the playlists, the clips
 * and last the stream files that no clip describes. Tables are reached through addresses in a
 * file's header and read at fixed offsets from there, with stored counts and lengths steering the
 * loops. Trouble in one file becomes a line of the report and the rest goes on, except that an
 * index.bdmv that cannot be opened ends it.
 */
#include "bluray/BlurayReport.h"

#include "model/ByteReader.h"
#include "model/Numbers.h"
#include "model/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace tamber::DiscReport {

namespace {

namespace fs = std::filesystem;

std::string hex(const char* format, std::int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

// Playlist and clip times count 45,000 ticks to the second, so 4,050,000 ticks are 90 seconds.
std::string seconds45(std::int64_t ticks) { return time(double(ticks) / 45000.0); }

// An index entry starts with its type byte and holds its target at offset 6. Types 0x80 to 0xBF,
// whose top two bits are 10, name a BD-J object by five characters. Other types are read as a
// movie object number, where 0xFFFF stands for no object.
std::string object(ByteReader& r, std::int64_t o) {
    const std::int64_t type = r.number(o, 1);
    if (type >= 0x80 && type <= 0xBF) return "BD-J object " + r.text(o + 6, 5);
    const std::int64_t number = r.number(o + 6, 2);
    return number == 0xFFFF ? "none" : "movie object " + std::to_string(number);
}

// The bits are tested in the order of the wording, not of their value: 3 gives "HDR10 and standard
// range", 6 gives "HDR10 and Dolby Vision", and no known bit gives "not given".
std::string pictures(std::int64_t flags) {
    std::vector<std::string> kinds;
    if (flags & 2) kinds.push_back("HDR10");
    if (flags & 1) kinds.push_back("standard range");
    if (flags & 4) kinds.push_back("Dolby Vision");
    if (kinds.empty()) return "not given";
    std::string text = kinds.front();
    for (std::size_t k = 1; k < kinds.size(); ++k) text += " and " + kinds[k];
    return text;
}

// Finds the UHD entry in the index's extension data, whose address is at offset 12. An address of
// zero means there is no such data, which is worth a line on a version 0300 disc but normal on the
// others.
void uhdLines(ByteReader& r, const std::string& version, Lines& lines) {
    const std::int64_t x = r.number(12, 4);
    if (x == 0) {
        if (version == "0300") lines.push_back("  UHD disc information: none");
        return;
    }
    // The cap bounds the loop when a damaged count is read.
    const std::int64_t entries = std::min<std::int64_t>(r.number(x + 11, 1), 32);
    bool found = false;
    for (std::int64_t e = 1; e <= entries; ++e) {
        // Entries are 12 bytes long and start 12 bytes into the block; the pair of identifiers 3
        // and 1 marks the UHD disc information.
        const std::int64_t at = x + 12 + 12 * (e - 1);
        if (r.number(at, 2) != 3 || r.number(at + 2, 2) != 1) continue;
        // The entry's address counts from the start of the extension data, not of the file.
        const std::int64_t data = x + r.number(at + 4, 4);
        const std::int64_t type = r.number(data + 4, 1);
        // The high half of the byte is the disc type and bit 0 means 4K, so 0x51 reads as disc
        // type 5, 4K.
        lines.push_back("  UHD disc information: disc type " + std::to_string(type / 16) + ", " +
                        ((type & 1) ? "4K" : "not 4K") + "; pictures: " + pictures(r.number(data + 6, 1)));
        found = true;
    }
    if (!found) lines.push_back("  Extension data: no UHD disc information");
}

// Keyed by the coding type byte. streamText also uses this table and the next to decide whether a
// stream is video or sound, so a type added here is parsed with that layout.
const std::map<int, std::string> videoNames{{0x01, "MPEG-1"}, {0x02, "MPEG-2"}, {0x1B, "H.264"},
                                            {0x20, "H.264 MVC"}, {0x24, "HEVC"}, {0xEA, "VC-1"}};
const std::map<int, std::string> soundNames{
    {0x03, "MPEG-1"}, {0x04, "MPEG-2"}, {0x80, "LPCM"}, {0x81, "AC-3"}, {0x82, "DTS"}, {0x83, "Dolby TrueHD"},
    {0x84, "E-AC-3"}, {0x85, "DTS-HD High Resolution"}, {0x86, "DTS-HD Master Audio"}, {0xA1, "E-AC-3 (secondary)"},
    {0xA2, "DTS-HD (secondary)"}};
const std::map<int, std::string> pictureFormats{
    {1, "720×480 interlaced (480i)"},    {2, "720×576 interlaced (576i)"},   {3, "720×480 progressive (480p)"},
    {4, "1920×1080 interlaced (1080i)"}, {5, "1280×720 progressive (720p)"}, {6, "1920×1080 progressive (1080p)"},
    {7, "720×576 progressive (576p)"},   {8, "3840×2160 progressive (2160p)"}};
const std::map<int, std::string> frameRates{{1, "23.976"}, {2, "24"}, {3, "25"}, {4, "29.97"}, {6, "50"}, {7, "59.94"}};
const std::map<int, std::string> ranges{{0, "standard range"}, {1, "HDR10"}, {2, "Dolby Vision"}, {3, "HDR10+"}};
const std::map<int, std::string> spaces{{1, " BT.709"}, {2, " BT.2020"}};
const std::map<int, std::string> layouts{{1, "mono"}, {3, "stereo"}, {6, "multichannel"}, {12, "stereo and multichannel"}};
const std::map<int, std::string> sampleRates{
    {1, "48 kHz"}, {4, "96 kHz"}, {5, "192 kHz"}, {12, "192 kHz (48 kHz core)"}, {14, "96 kHz (48 kHz core)"}};

// A code missing from the table gives `otherwise`, so an unknown value still makes a readable
// line.
std::string named(const std::map<int, std::string>& table, std::int64_t key, const std::string& otherwise) {
    auto it = table.find(int(key));
    return it == table.end() ? otherwise : it->second;
}

std::string language3(ByteReader& r, std::int64_t at) { return language(r.text(at, 3)); }

// Describes one stream from its coding information; `c` is the position of the coding type byte,
// and the layout after it depends on that type.
std::string streamText(ByteReader& r, std::int64_t c) {
    const std::int64_t t = r.number(c, 1);
    if (videoNames.count(int(t))) {
        // Picture format and frame rate share a byte: 0x61 is 1080p at 23.976 fps.
        const std::int64_t shape = r.number(c + 1, 1);
        std::string text = videoNames.at(int(t)) + " video, " + named(pictureFormats, shape >> 4, "unknown size") + ", ";
        auto rate = frameRates.find(int(shape & 15));
        text += rate == frameRates.end() ? "unknown frame rate" : rate->second + " fps";
        const std::int64_t aspect = r.number(c + 2, 1) >> 4;
        if (aspect == 2) text += ", 4:3";
        if (aspect == 3) text += ", 16:9";
        // The dynamic range byte is read for HEVC alone; 0x12 adds "HDR10 BT.2020", and a zero
        // byte adds nothing.
        const std::int64_t range = t == 0x24 ? r.number(c + 3, 1) : 0;
        if (range != 0) text += ", " + named(ranges, range >> 4, "unknown range") + named(spaces, range & 15, "");
        return text;
    }
    if (soundNames.count(int(t))) {
        // Channel layout and sample rate share a byte: 0x61 is multichannel at 48 kHz. The
        // language follows it.
        const std::int64_t sound = r.number(c + 1, 1);
        return soundNames.at(int(t)) + " sound, " + named(layouts, sound >> 4, "unknown channels") + ", " +
               named(sampleRates, sound & 15, "unknown rate") + ", " + language3(r, c + 2);
    }
    if (t == 0x90) return "PGS subtitles, " + language3(r, c + 1);
    if (t == 0x91) return "IG menus (interactive graphics), " + language3(r, c + 1);
    // The language sits one byte later here than for the PGS and IG streams.
    if (t == 0x92) return "text subtitles, " + language3(r, c + 2);
    return hex("unknown stream (coding type 0x%02X)", t);
}

// Reports one playlist: the play items are gathered first, because the chapter times and the total
// in the heading depend on them.
void playlist(const fs::path& file, Lines& lines) {
    const std::string name = "PLAYLIST/" + file.filename().string();
    auto opened = ByteReader::open(file);
    if (!opened) {
        lines.push_back("  " + name + ": could not read it.");
        return;
    }
    ByteReader& r = *opened;
    if (r.text(0, 4) != "MPLS") {
        lines.push_back("  " + name + ": could not read it (not a playlist).");
        return;
    }
    const std::string version = r.text(4, 4);
    // Addresses of the play item list and of the mark list, both from the start of the file.
    const std::int64_t p = r.number(8, 4), m = r.number(12, 4);
    struct Item {
        std::string clip;
        // `start` is where the item begins on the playlist's own time line, in ticks; `in` and
        // `out` are times within its clip.
        std::int64_t in = 0, out = 0, still = 0, stillTime = 0, start = 0;
    };
    std::vector<Item> items;
    const std::int64_t count = std::min<std::int64_t>(r.number(p + 6, 2), 999);
    std::int64_t a = p + 10, total = 0;
    for (std::int64_t k = 0; k < count && !r.cutShort(); ++k) {
        // The length does not count its own two bytes, hence the 2 added when stepping on. A zero
        // length ends the list.
        const std::int64_t length = r.number(a, 2);
        if (length == 0) break;
        // The item takes the total as its start before its own length is added to it.
        Item item{r.text(a + 2, 5), r.number(a + 14, 4), r.number(a + 18, 4), r.number(a + 31, 1), r.number(a + 32, 2),
                  total};
        // An item whose out time lies before its in time adds nothing, so later starts never move
        // backwards.
        total += std::max<std::int64_t>(item.out - item.in, 0);
        items.push_back(item);
        a += 2 + length;
    }
    std::vector<double> chapters;
    const std::int64_t marks = std::min<std::int64_t>(r.number(m + 4, 2), 9999);
    for (std::int64_t k = 1; k <= marks; ++k) {
        const std::int64_t at = m + 6 + 14 * (k - 1);
        // Type 1 marks are chapters; the others are just counted, for the line on other marks
        // below.
        if (r.number(at + 1, 1) != 1) continue;
        const std::int64_t item = r.number(at + 2, 2), stamp = r.number(at + 4, 4);
        // A mark's stamp is a clip time, so it is moved to the playlist's time line. With an item
        // starting at 4,500,000, an in time of 27,000,000 and a stamp of 29,250,000, the chapter
        // is at 6,750,000 ticks, or 150 seconds. A mark naming an item that was not read is put at
        // 0.
        chapters.push_back(item < std::int64_t(items.size())
                               ? double(items[std::size_t(item)].start + stamp - items[std::size_t(item)].in) / 45000.0
                               : 0.0);
    }
    lines.push_back("  " + name + ": " + seconds45(total) + ", " + plural(std::int64_t(items.size()), "play item") +
                    ", " + plural(std::int64_t(chapters.size()), "chapter") +
                    (version.empty() ? "" : ", version " + version));
    for (std::size_t j = 0; j < items.size(); ++j) {
        const Item& it = items[j];
        std::string still;
        // Still mode 2 has no time limit; mode 1 holds the picture for the stored number of
        // seconds.
        if (it.still == 2) still = ", still until a button is pressed";
        if (it.still == 1) still = ", still for " + plural(it.stillTime, "second");
        lines.push_back("    Play item " + std::to_string(j + 1) + ": clip " + it.clip + ", " + seconds45(it.in) + " to " +
                        seconds45(it.out) + " (" + seconds45(it.out - it.in) + ")" + still);
    }
    if (!chapters.empty()) {
        lines.push_back("    Chapters:");
        timeList(chapters, "      ", lines);
    }
    if (marks > std::int64_t(chapters.size()))
        lines.push_back("    Other marks: " + std::to_string(marks - std::int64_t(chapters.size())));
    if (r.cutShort()) lines.push_back("    Could not read all of " + name + ": it is cut short or damaged.");
}

// Reports one clip information file with the stream file that shares its five-character number.
// The stream's size or absence is worked out first, so it is given even when the clip information
// cannot be read.
void clip(const fs::path& bdmv, const std::string& fileName, Lines& lines) {
    const std::string id = fileName.substr(0, 5), clipinf = "CLIPINF/" + fileName;
    const auto bytes = fileSize(bdmv / "STREAM" / (id + ".m2ts"));
    const std::string stream = bytes ? "STREAM/" + id + ".m2ts " + size(*bytes) : "no STREAM/" + id + ".m2ts";
    auto opened = ByteReader::open(bdmv / "CLIPINF" / fileName);
    if (!opened) {
        lines.push_back("  Clip " + id + ": could not read " + clipinf + "; " + stream);
        return;
    }
    ByteReader& r = *opened;
    if (r.text(0, 4) != "HDMV") {
        lines.push_back("  Clip " + id + ": could not read " + clipinf + " (not clip information); " + stream);
        return;
    }
    // Addresses of the sequence information, which holds the start and end times, and of the
    // program information, which lists the streams.
    const std::int64_t s = r.number(8, 4), g = r.number(12, 4);
    const std::int64_t start = r.number(s + 18, 4), end = r.number(s + 22, 4);
    // The recording rate is stored in bytes per second: 6,000,000 is shown as 48.0 Mb/s.
    lines.push_back("  Clip " + id + ": " + seconds45(std::max<std::int64_t>(end - start, 0)) + "; " + stream + ", " +
                    grouped(r.number(56, 4)) + " packets, recording rate " +
                    fixed(double(r.number(52, 4)) * 8 / 1'000'000, 1) + " Mb/s");
    // The streams listed are those of the first program.
    if (r.number(g + 5, 1) > 0) {
        const std::int64_t streams = r.number(g + 12, 1);
        std::int64_t a = g + 14;
        for (std::int64_t k = 0; k < streams; ++k) {
            const std::int64_t pid = r.number(a, 2), length = r.number(a + 2, 1);
            // Checked after the reads, so an entry the file ends within is not listed; a zero
            // length also ends the list.
            if (r.cutShort() || length == 0) break;
            lines.push_back(hex("    PID 0x%04X: ", pid) + streamText(r, a + 3));
            // The stored length leaves out the PID and the length byte itself, which make the 3.
            a += 3 + length;
        }
    }
    if (r.cutShort()) lines.push_back("    Could not read all of " + clipinf + ": it is cut short or damaged.");
}

} // namespace

void bluray(const fs::path& bdmv, Lines& lines) {
    auto opened = ByteReader::open(bdmv / "index.bdmv");
    if (!opened) {
        lines.push_back("Could not read BDMV/index.bdmv: it is missing or cannot be opened.");
        return;
    }
    ByteReader& r = *opened;
    lines.push_back("INDEX (index.bdmv)");
    // A wrong signature skips the index details alone; the movie objects, playlists and clips are
    // still reported.
    if (r.text(0, 4) != "INDX") {
        lines.push_back("  Could not read index.bdmv: it is not a Blu-ray index.");
    } else {
        const std::string version = r.text(4, 4);
        const std::string kind = version == "0300" ? " (Ultra HD Blu-ray)"
                                 : version == "0200" || version == "0100" ? " (Blu-ray)"
                                                                          : "";
        lines.push_back("  Version: " + version + kind);
        // The index table opens with First Play and Top Menu, then a title count and the titles.
        // Entries are 12 bytes long, so title 1 is at h + 30 and title 2 at h + 42.
        const std::int64_t h = r.number(8, 4);
        lines.push_back("  First Play: " + object(r, h + 4));
        lines.push_back("  Top Menu: " + object(r, h + 16));
        const std::int64_t titles = std::min<std::int64_t>(r.number(h + 28, 2), 999);
        lines.push_back("  Titles: " + std::to_string(titles));
        for (std::int64_t i = 1; i <= titles; ++i)
            lines.push_back("    Title " + std::to_string(i) + ": " + object(r, h + 30 + 12 * (i - 1)));
        uhdLines(r, version, lines);
        // Comes after uhdLines, which uses the same reader, so a cut in the extension data is
        // reported too.
        if (r.cutShort()) lines.push_back("  Could not read all of index.bdmv: it is cut short or damaged.");
    }

    auto objects = ByteReader::open(bdmv / "MovieObject.bdmv");
    if (!objects) {
        lines.push_back("  Could not read MovieObject.bdmv: it is missing or cannot be opened.");
    } else {
        const bool isObjects = objects->text(0, 4) == "MOBJ";
        // The count is read before the test below, so that a file too short to hold it is noticed.
        const std::int64_t count = objects->number(48, 2);
        lines.push_back("  Movie objects: " + (isObjects && !objects->cutShort() ? std::to_string(count)
                                                                                 : std::string("could not read MovieObject.bdmv")));
    }

    // File names are matched whatever the case of their extension, and the lists are filled first
    // so that each heading can give its count.
    std::vector<std::string> playlists, clips;
    for (const std::string& name : list(bdmv / "PLAYLIST"))
        if (lowerAscii(name).ends_with(".mpls")) playlists.push_back(name);
    for (const std::string& name : list(bdmv / "CLIPINF"))
        if (lowerAscii(name).ends_with(".clpi")) clips.push_back(name);
    lines.push_back("");
    lines.push_back("PLAYLISTS: " + std::to_string(playlists.size()));
    for (const std::string& name : playlists) playlist(bdmv / "PLAYLIST" / name, lines);
    lines.push_back("");
    lines.push_back("CLIPS: " + std::to_string(clips.size()));
    for (const std::string& name : clips) clip(bdmv, name, lines);
    // Stream files are matched to clips by their first five characters, and those left without a
    // partner are listed here, with size 0 when it cannot be read.
    for (const std::string& name : list(bdmv / "STREAM")) {
        if (!lowerAscii(name).ends_with(".m2ts")) continue;
        const bool known = std::any_of(clips.begin(), clips.end(),
                                       [&](const std::string& c) { return c.substr(0, 5) == name.substr(0, 5); });
        if (!known)
            lines.push_back("  STREAM/" + name + ": " + size(fileSize(bdmv / "STREAM" / name).value_or(0)) +
                            ", with no clip information");
    }
}

} // namespace tamber::DiscReport
