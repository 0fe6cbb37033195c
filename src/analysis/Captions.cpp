/*
 * Timed-text samples are pulled out of a movie with ffprobe and written as numbered SRT cues.
 * tracks and extract both go through listed, which orders the streams by captionStreams; a track
 * number is a position in that list, not a stream index. extract turns each packet's hex dump back
 * into bytes with dumpBytes, and srt passes those to text and parse for the words and to stamp for
 * the times. Damaged dumps stop the extraction before anything is written, whereas samples without
 * usable time or text are just left out.
 */
#include "analysis/Captions.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "analysis/CaptionsDetail.h"
#include "media/JsonFields.h"
#include "media/MediaProbe.h"
#include "media/ToolInput.h"
#include "media/Tools.h"
#include "model/AtomicWrite.h"
#include "model/Language.h"
#include "model/Utf8.h"

namespace tamber::Captions {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Samples this short are the empty gaps between cues.
constexpr double shortestCue = 0.04;

// Movies often carry the bibliographic ISO 639-2 codes; the table holds the terminology ones.
const std::map<std::string, std::string, std::less<>>& bibliographicCodes() {
    static const std::map<std::string, std::string, std::less<>> codes = {
        {"fre", "fra"}, {"ger", "deu"}, {"dut", "nld"}, {"cze", "ces"},
        {"gre", "ell"}, {"chi", "zho"}, {"wel", "cym"}, {"ice", "isl"},
    };
    return codes;
}

const Language* languageRow(const std::optional<std::string>& tag) {
    if (!tag) return nullptr;
    std::string code = *tag;
    // A tag outside the alias table is looked up unchanged, so both two-letter and three-letter
    // codes can match a row.
    if (auto alias = bibliographicCodes().find(code); alias != bibliographicCodes().end()) code = alias->second;
    for (const Language& row : Language::all())
        if (row.code3 == code || row.code == code) return &row;
    return nullptr;
}

std::string fileNameOf(const fs::path& movie) { return movie.filename().string(); }

std::runtime_error unreadable(const fs::path& movie) {
    return std::runtime_error("The captions in " + fileNameOf(movie) + " cannot be read.");
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Blanks as a line's ends may hold them: tab and the Unicode space separators; never line breaks.
bool isBlank(char32_t c) {
    return c == U'\t' || c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::optional<std::u32string> decodeUtf16BE(std::string_view bytes) {
    // One bad unit rejects the whole text: an odd byte count, a low surrogate without a high one
    // before it, or a high one without a low one after it.
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::u32string out;
    for (std::size_t k = 0; k < bytes.size(); k += 2) {
        const char32_t unit = (char32_t(std::uint8_t(bytes[k])) << 8) | std::uint8_t(bytes[k + 1]);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit < 0xD800 || unit > 0xDBFF) {
            out.push_back(unit);
            continue;
        }
        if (k + 3 >= bytes.size()) return std::nullopt;
        const char32_t low = (char32_t(std::uint8_t(bytes[k + 2])) << 8) | std::uint8_t(bytes[k + 3]);
        if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
        // Each surrogate carries 10 bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The loop's own step then passes the first unit and the line below the second.
        out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        k += 2;
    }
    return out;
}

// The time of a packet field: an integer count of time-base units.
double seconds(const json& packet, const char* key, double timeBase) {
    const std::optional<std::int64_t> units = JsonFields::integer(packet, key);
    // NAN marks a missing or unreadable field, and srt drops samples whose start or duration is
    // not finite. With a time base of 1/1000, 2500 units are 2.5 seconds.
    return units ? double(*units) * timeBase : NAN;
}

struct Listed {
    int stream = 0;
    double timeBase = 0;
};

// The caption tracks of the movie as it is now, with what reading their samples needs.
std::optional<std::vector<Listed>> listed(const fs::path& movie, std::vector<std::optional<std::string>>* tags) {
    const std::optional<json> description = MediaProbe::describe(movie);
    if (!description) return std::nullopt;
    std::vector<Listed> found;
    const std::vector<json> streams = JsonFields::objects(*description, "streams");
    // The outer loop follows the caption order and the inner one finds the matching stream, so the
    // result keeps captionStreams' order. Tags are added in step with the entries, which lets
    // tracks use one index for both.
    for (int index : captionStreams(*description)) {
        for (const json& stream : streams) {
            if (JsonFields::integer(stream, "index") != index) continue;
            // An unreadable time base becomes 0. The track is still listed, but extract refuses to
            // read it.
            const double base = MediaProbe::ratio(JsonFields::text(stream, "time_base").value_or(""), '/').value_or(0);
            found.push_back({index, base});
            if (tags) {
                const json* streamTags = JsonFields::object(stream, "tags");
                tags->push_back(streamTags ? JsonFields::text(*streamTags, "language") : std::nullopt);
            }
        }
    }
    return found;
}

} // namespace

std::vector<int> captionStreams(const json& description) {
    // Two lists keep stream order within each kind; joining them puts the "text" streams last.
    // Changing this order changes which track a number means.
    std::vector<int> subtitleKind, textKind;
    for (const json& stream : JsonFields::objects(description, "streams")) {
        if (JsonFields::text(stream, "codec_name") != "mov_text") continue;
        const std::optional<std::int64_t> index = JsonFields::integer(stream, "index");
        if (!index || *index < 0 || *index > 0xFFFF) continue;
        const std::string tag = JsonFields::text(stream, "codec_tag_string").value_or("");
        (tag == "text" ? textKind : subtitleKind).push_back(int(*index));
    }
    subtitleKind.insert(subtitleKind.end(), textKind.begin(), textKind.end());
    return subtitleKind;
}

std::vector<Track> tracks(const fs::path& movie) {
    std::vector<std::optional<std::string>> tags;
    const auto found = listed(movie, &tags);
    if (!found) return {};
    std::vector<Track> list;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const Language* row = languageRow(tags[i]);
        // An untagged or unknown language takes the first row of the language table.
        const Language& shown = row ? *row : Language::all().front();
        list.push_back({int(i), shown.code, "Captions " + std::to_string(i + 1) + " (" + shown.name + ")"});
    }
    return list;
}

std::optional<std::string> dumpBytes(std::string_view dump) {
    // Each line: an 8-digit offset, ": ", 40 characters of hex pairs and blanks, then the bytes
    // as text (which may look like hex too, so it is never read).
    constexpr std::size_t hexArea = 40;
    std::string bytes;
    while (!dump.empty()) {
        const std::size_t end = dump.find('\n');
        std::string_view line = dump.substr(0, end);
        dump = end == std::string_view::npos ? std::string_view() : dump.substr(end + 1);
        if (line.empty()) continue;
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return std::nullopt;
        // Cutting at 40 characters keeps the text column out: 16 bytes print as 8 groups of 4
        // digits and a blank, 8 * 5 = 40. A shorter last line is padded with blanks, which the
        // loop skips.
        const std::string_view hex = line.substr(colon + 2, hexArea);
        for (std::size_t k = 0; k < hex.size();) {
            if (hex[k] == ' ') {
                ++k;
                continue;
            }
            // A digit without a partner or any other character rejects the whole dump rather than
            // giving shifted bytes.
            if (k + 1 >= hex.size() || !isHex(hex[k]) || !isHex(hex[k + 1])) return std::nullopt;
            bytes.push_back(char(hexValue(hex[k]) * 16 + hexValue(hex[k + 1])));
            k += 2;
        }
    }
    return bytes;
}

std::optional<std::string> text(const std::optional<std::string>& sample) {
    if (!sample || sample->size() < 2) return std::nullopt;
    // The casts to unsigned matter, since a plain char may be negative and would spoil the length.
    // Bytes 00 05 give 5, so the next five bytes are the text. A length beyond the sample's end is
    // cut by substr to what is there.
    const std::size_t length = (std::size_t(std::uint8_t((*sample)[0])) << 8) | std::uint8_t((*sample)[1]);
    return parse(std::string_view(*sample).substr(2, length));
}

std::string parse(std::string_view bytes) {
    std::u32string decoded;
    // Malformed UTF-16 becomes empty text, which srt then leaves out as a cue without words.
    if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFE && std::uint8_t(bytes[1]) == 0xFF)
        decoded = decodeUtf16BE(bytes.substr(2)).value_or(std::u32string());
    else
        decoded = decodeUtf8(bytes);

    // Starts with one line so that back() is valid before the first break.
    std::vector<std::u32string> lines(1);
    for (std::size_t k = 0; k < decoded.size(); ++k) {
        const char32_t c = decoded[k];
        if (c == U'\r' && k + 1 < decoded.size() && decoded[k + 1] == U'\n') continue; // the LF ends it
        if (c == U'\r' || c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    std::string out;
    for (const std::u32string& line : lines) {
        std::size_t first = 0, last = line.size();
        while (first < last && isBlank(line[first])) ++first;
        while (last > first && isBlank(line[last - 1])) --last;
        // Dropping empty lines is needed for SRT, where a blank line ends a cue; one inside the
        // text would cut it short.
        if (first == last) continue;
        if (!out.empty()) out.push_back('\n');
        for (std::size_t k = first; k < last; ++k) appendUtf8(out, line[k]);
    }
    return out;
}

std::string stamp(double seconds) {
    // Beyond a hundred thousand hours a caption time is nonsense; bounding it keeps rounding defined.
    constexpr double latest = 100000.0 * 3600;
    // Written as a negated test so that NaN also becomes 0.
    if (!(seconds > 0)) seconds = 0;
    if (seconds > latest) seconds = latest;
    // Rounding happens once, before the split into fields, so it carries over: 59.9996 s becomes
    // 60000 ms and prints as 00:01:00,000, not as 60 seconds.
    const long long ms = std::llround(seconds * 1000);
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

Written srt(const std::vector<Sample>& samples) {
    Written written;
    for (const Sample& sample : samples) {
        // A sample of exactly 0.04 s is still taken as a gap. The finite checks catch the NAN that
        // seconds gives for a missing field.
        if (!std::isfinite(sample.start) || !std::isfinite(sample.duration) || sample.duration <= shortestCue) continue;
        const std::optional<std::string> words = text(sample.data);
        if (!words || words->empty()) continue;
        // Counted only after the tests above, so cue numbers run from 1 without holes and the last
        // one is the total.
        ++written.cues;
        written.text += std::to_string(written.cues) + "\n" + stamp(sample.start) + " --> " +
                        stamp(sample.start + sample.duration) + "\n" + *words + "\n\n";
    }
    return written;
}

int extract(const fs::path& movie, int track, const fs::path& destination) {
    // The movie is listed anew because it may have changed since the user saw its tracks; a number
    // past the end of the new list is refused.
    const auto found = listed(movie, nullptr);
    if (!found || track < 0 || std::size_t(track) >= found->size())
        throw std::runtime_error("The captions are no longer in " + fileNameOf(movie) + ".");
    const Listed& chosen = (*found)[std::size_t(track)];

    const Tools::Result run = Tools::run(Tools::executable("ffprobe"),
                                         {"-v", "error", "-select_streams", std::to_string(chosen.stream),
                                          "-show_packets", "-show_data", "-of", "json", toolInput(movie)});
    if (run.status != 0 || !(chosen.timeBase > 0)) throw unreadable(movie);
    // With exceptions turned off, bad JSON comes back as a discarded value and so ends in the same
    // message as a failed run.
    const json parsed = json::parse(run.out, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) throw unreadable(movie);

    std::vector<Sample> samples;
    for (const json& packet : JsonFields::objects(parsed, "packets")) {
        Sample sample{seconds(packet, "pts", chosen.timeBase), seconds(packet, "duration", chosen.timeBase), {}};
        // A packet without data keeps an empty sample, which srt skips.
        if (const std::optional<std::string> dump = JsonFields::text(packet, "data")) {
            sample.data = dumpBytes(*dump);
            const std::optional<std::int64_t> size =
                JsonFields::wholeNumber(JsonFields::text(packet, "size").value_or(""));
            // The size ffprobe reports is compared with the bytes decoded, so a dump that was cut
            // short is refused instead of giving broken captions. Without a readable size this
            // check is passed over.
            if (!sample.data || (size && *size != std::int64_t(sample.data->size()))) throw unreadable(movie);
        }
        samples.push_back(std::move(sample));
    }
    // Everything is decoded before the destination is touched. If no cue is left, an empty file is
    // still written and 0 returned.
    const Written written = srt(samples);
    writeAtomically(destination, written.text);
    return written.cues;
}

} // namespace tamber::Captions
