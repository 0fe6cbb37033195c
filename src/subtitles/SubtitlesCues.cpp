/*
 * Turns the bytes of a SubRip or WebVTT file into timed cues and places them on a title's
 * timeline. Bytes become UTF-8 in decode, line ends are unified, empty lines cut the text into
 * blocks, and cueOf makes a cue of each block with a usable timing line and visible text. Then
 * read sorts, merges, trims and filters in that order, since each step relies on the one before.
 * discCues starts from that result and applies the track's offset and speed and the title's
 * limits. A malformed block is skipped, while a file that cannot be read or decoded throws.
 */
#include "subtitles/Subtitles.h"

#include "model/PlainFile.h"
#include "model/Utf8.h"

#include <algorithm>
#include <charconv>

namespace tamber::Subtitles {

namespace {

// Cue times come in whole milliseconds; a distance of exactly 40 ms must not count as less
// than 40 ms because of binary fractions.
constexpr double slack = 1e-9;

// Windows-1252 in 0x80–0x9F; the five bytes it leaves undefined keep their Latin-1 meaning.
constexpr char16_t cp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Joins a high surrogate with the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
// = 0x1F600. An odd byte count or an unpaired surrogate yields no text, and decode passes that on
// without trying another encoding.
std::optional<std::string> fromUtf16(std::string_view data, bool bigEndian) {
    if (data.size() % 2) return std::nullopt;
    auto unit = [&](size_t i) {
        const auto a = std::uint8_t(data[i]), b = std::uint8_t(data[i + 1]);
        return char32_t(bigEndian ? a << 8 | b : b << 8 | a);
    };
    std::string out;
    out.reserve(data.size());
    for (size_t i = 0; i < data.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // The low half needs bytes i + 2 and i + 3, so a text that ends after a high surrogate
            // must fail before they are read.
            if (i + 3 >= data.size()) return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Strict, because decode takes a failure here as the sign of Windows-1252. `least` is the smallest
// code point that needs the sequence's length, so C0 80, which decodes to 0, is refused for lying
// below 0x80. Empty text passes.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = std::uint8_t(s[i]);
        int more = 0;
        char32_t c = 0, least = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3, c = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + size_t(more) >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto t = std::uint8_t(s[i + size_t(k)]);
            if ((t & 0xC0) != 0x80) return false;
            c = c << 6 | (t & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += size_t(more) + 1;
    }
    return true;
}

// Cannot fail, as every byte has a code point. Byte 0x80 becomes U+20AC, three bytes in UTF-8, so
// the reserve of twice the input is an estimate and not a limit.
std::string fromWindows1252(std::string_view data) {
    std::string out;
    out.reserve(data.size() * 2);
    for (char ch : data) {
        const auto b = std::uint8_t(ch);
        appendUtf8(out, b >= 0x80 && b <= 0x9F ? char32_t(cp1252[b - 0x80]) : char32_t(b));
    }
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return isBlank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
char lowered(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// True when the UTF-8 text holds nothing but white space.
bool invisible(std::string_view s) {
    static constexpr std::string_view spaces[] = {
        " ", "\t", "\n", "\r", "\v", "\f", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
        "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F",
        "\u205F", "\u3000",
    };
    // White space outside ASCII takes several bytes, so each round strips one whole sequence from
    // the front. Empty text counts as invisible.
    while (!s.empty()) {
        auto it = std::find_if(std::begin(spaces), std::end(spaces), [&](std::string_view sp) { return s.starts_with(sp); });
        if (it == std::end(spaces)) return false;
        s.remove_prefix(it->size());
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The pieces are views into `s`, which must outlive them. With `keepEmpty`, n separators found
// give n + 1 pieces; without it, an `s` that is empty or made of separators gives an empty list.
// The separator must not be empty, or the search would stay in place for ever.
std::vector<std::string_view> split(std::string_view s, std::string_view separator, bool keepEmpty) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = s.find(separator, from);
        const std::string_view piece = s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (keepEmpty || !piece.empty()) parts.push_back(piece);
        if (at == std::string_view::npos) return parts;
        from = at + separator.size();
    }
}

// A plain decimal number: an optional sign, digits and at most one point.
std::optional<double> decimal(std::string_view s) {
    std::string_view digits = s;
    // from_chars takes no plus sign, so the sign is removed here and a minus is applied again at
    // the end.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (digits.empty() || digits == ".") return std::nullopt;
    // Keeps out forms that from_chars would accept by itself, such as "inf", "nan" or a second
    // minus sign.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    if (std::count(digits.begin(), digits.end(), '.') > 1) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return s.front() == '-' ? -value : value;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement is not scanned again.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Only a plain file: a pipe would wait for ever, a device never end.
std::optional<std::string> readAll(const std::filesystem::path& file) {
    constexpr std::size_t largest = 256 * 1024 * 1024;
    PlainFile::Whole whole = PlainFile::read(file, largest);
    if (!whole.ok()) return std::nullopt;
    return std::move(whole.bytes);
}

// CR LF and lone CR become LF; lines of only spaces and tabs become empty.
std::string normalisedLines(std::string text) {
    // Pairs go first: replacing single CRs first would turn CR LF into two line feeds, an empty
    // line that read takes as the end of a cue.
    replaceAll(text, "\r\n", "\n");
    std::replace(text.begin(), text.end(), '\r', '\n');
    const auto lines = split(text, "\n", true);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        if (!std::all_of(lines[i].begin(), lines[i].end(), isBlank)) out += lines[i];
    }
    return out;
}

// Takes the first line with an arrow as the timing and ignores the lines above it, such as a cue
// number. A block without an arrow, such as a WebVTT header, yields nothing, as does one whose end
// is not after its start or whose text is invisible.
std::optional<Cue> cueOf(std::string_view block) {
    const auto lines = split(block, "\n", false);
    const auto timing = std::find_if(lines.begin(), lines.end(), [](auto l) { return l.find("-->") != l.npos; });
    if (timing == lines.end()) return std::nullopt;
    const auto ends = split(*timing, "-->", true);
    if (ends.size() != 2) return std::nullopt;
    const auto start = time(ends[0]);
    const auto words = split(trimmed(ends[1]), " ", false);
    // WebVTT allows settings after the end time, so the first word alone is read: "00:03.500
    // line:0" ends at 3.5. After trimming, that word starts with something other than a tab, so
    // the split at tabs has a first piece.
    const auto end = words.empty() ? std::nullopt : time(split(words.front(), "\t", false).front());
    if (!start || !end || !(*end > *start)) return std::nullopt;

    Cue cue{*start, *end, {}};
    for (auto it = timing + 1; it != lines.end(); ++it) {
        auto line = runs(*it);
        if (!line.empty()) cue.lines.push_back(std::move(line));
    }
    if (cue.lines.empty()) return std::nullopt;
    return cue;
}

// Needs cues sorted by start. The distance counts from the first cue of a group, not from the one
// added last: starts of 0, 0.03 and 0.06 give a cue at 0 with the lines of two, and another at
// 0.06.
std::vector<Cue> merged(std::vector<Cue> cues) {
    std::vector<Cue> out;
    for (auto& cue : cues) {
        if (!out.empty() && cue.start - out.back().start < shortestCue - slack) {
            Cue& last = out.back();
            for (auto& line : cue.lines) last.lines.push_back(std::move(line));
            last.end = std::max(last.end, cue.end);
            continue;
        }
        out.push_back(std::move(cue));
    }
    return out;
}

} // namespace

// The byte-order marks come first because FF and FE cannot occur in UTF-8 and would end up as
// Windows-1252 letters. UTF-8 is tried before Windows-1252 because the latter accepts any bytes.
std::optional<std::string> decode(std::string_view data) {
    if (data.starts_with("\xFF\xFE")) return fromUtf16(data.substr(2), false);
    if (data.starts_with("\xFE\xFF")) return fromUtf16(data.substr(2), true);
    if (validUtf8(data)) return std::string(data);
    return fromWindows1252(data);
}

// Multiplies the total by 60 before adding each piece: "01:02:03,500" goes 1, 62, 3723.5. The
// comma becomes a point because decimal knows no other mark.
std::optional<double> time(std::string_view text) {
    std::string s(trimmed(text));
    std::replace(s.begin(), s.end(), ',', '.');
    const auto pieces = split(s, ":", false);
    if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;
    double total = 0;
    for (auto piece : pieces) {
        const auto value = decimal(piece);
        if (!value) return std::nullopt;
        total = total * 60 + *value;
    }
    return total;
}

std::vector<Run> runs(std::string_view line) {
    std::vector<Run> out;
    Run current;
    // Stores the text so far in the style that applied to it and keeps that style for what
    // follows. It has to run before a tag changes the style.
    auto close = [&] {
        if (current.text.empty()) return;
        out.push_back(current);
        current.text.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // An opening bracket without its closing one stays as text, so "3 < 4" survives.
        const size_t closing = c == '<' ? line.find('>', i + 1) : c == '{' ? line.find('}', i + 1) : line.npos;
        if (closing == line.npos) {
            current.text += c;
            continue;
        }
        // Tags other than these four vanish without changing the style. A part in braces vanishes
        // too but does not end the run: "a{x}b" becomes one run "ab".
        if (c == '<') {
            std::string tag(line.substr(i + 1, closing - i - 1));
            std::transform(tag.begin(), tag.end(), tag.begin(), lowered);
            close();
            if (tag == "i") current.italic = true;
            if (tag == "/i") current.italic = false;
            if (tag == "b") current.bold = true;
            if (tag == "/b") current.bold = false;
        }
        i = closing;
    }
    close();
    // Entities are replaced after the tags are parsed, so "&lt;i&gt;" shows as "<i>" and does not
    // switch to italics.
    for (auto& run : out) {
        replaceAll(run.text, "&amp;", "&");
        replaceAll(run.text, "&lt;", "<");
        replaceAll(run.text, "&gt;", ">");
        replaceAll(run.text, "&nbsp;", " ");
    }
    if (std::all_of(out.begin(), out.end(), [](const Run& r) { return invisible(r.text); })) return {};
    return out;
}

std::vector<Cue> read(const std::filesystem::path& file) {
    const auto data = readAll(file);
    const auto text = data ? decode(*data) : std::nullopt;
    if (!text)
        throw FileError("The subtitle file " + file.filename().string() + " is missing or cannot be read.");

    std::string_view body = *text;
    // decode leaves a UTF-8 mark in place. It would spoil a time stamp on the first line, as
    // trimmed does not remove it.
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);  // U+FEFF
    const std::string normal = normalisedLines(std::string(body));
    std::vector<Cue> cues;
    for (auto block : split(normal, "\n\n", true)) {
        if (auto cue = cueOf(block)) cues.push_back(std::move(*cue));
    }
    // Stable, so cues with equal starts keep the file's order, which becomes the order of their
    // lines when merged.
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.start < b.start; });
    cues = merged(std::move(cues));
    // Merging left neighbouring starts at least shortestCue apart, so this cut ends overlaps
    // without making a cue too short. What the next step drops was too short in the file.
    for (size_t i = 0; i + 1 < cues.size(); ++i) cues[i].end = std::min(cues[i].end, cues[i + 1].start);
    std::erase_if(cues, [](const Cue& c) { return c.end - c.start < shortestCue - slack; });
    return cues;
}

std::vector<Cue> discCues(const SubtitleTrack& track, const MediaItem& item) {
    std::vector<Cue> cues = read(track.path);
    const double factor = track.speed > 0 ? track.speed : 1;
    const double kept = item.trimIn();
    const double length = item.duration();
    std::vector<Cue> out;
    for (auto& cue : cues) {
        // A cue across the kept start is cut, not dropped: with offset 1, factor 1 and 10 s
        // trimmed, a cue from 8 to 12 runs from 0 to 3. One wholly outside the title ends up with
        // its end at or before its start and fails the length test below.
        cue.start = std::max(track.offset + cue.start * factor - kept, 0.0);
        cue.end = std::min(track.offset + cue.end * factor - kept, length);
        if (cue.end - cue.start >= shortestCue - slack) out.push_back(std::move(cue));
    }
    return out;
}

} // namespace tamber::Subtitles
