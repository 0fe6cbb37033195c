/*
 * Learns what media files hold by running ffprobe, and gets pictures from ffmpeg or the picture
 * decoder. Descriptions and packet listings both come through one lookup that tries this process's
 * memory, then the stored answers, then a new ffprobe run. Media facts are worked out from such a
 * description without running a tool again, while sound labels and video frames start a tool on
 * each call. Two maps, each behind its own mutex, are shared between threads: one of probe answers
 * and one of verdicts per extension.
 */
#include "media/MediaProbe.h"
#include "media/MediaProbeDetail.h"
#include "media/ToolInput.h"

#include <QMimeDatabase>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include "media/FileStamp.h"
#include "media/JsonFields.h"
#include "media/PictureFile.h"
#include "media/ProbeAnswers.h"
#include "media/Tools.h"

namespace tamber::MediaProbe {

namespace fs = std::filesystem;
using nlohmann::json;

const std::set<std::string> imageExtensions = {"jpg", "jpeg", "png", "tif", "tiff", "heic",
                                               "bmp", "gif", "psd", "webp"};
const std::set<std::string> audioExtensions = {"wav", "aif", "aiff", "mp3", "m4a", "aac", "caf", "flac"};

namespace {

// Guards `described`, whose keys are file stamps, or bare paths where no stamp could be had. A
// file that changes gets another stamp and so misses its old entry.
std::mutex describedLock;
std::map<std::string, json> described;

std::mutex playableLock;
std::map<std::string, bool> playableByExtension;

std::string upper(std::string text) {
    // The character goes through unsigned char because toupper is undefined for negative values,
    // which bytes of non-ASCII text can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// "Clip.MOV" gives "mov"; a name without an extension gives an empty text, which callers must
// expect.
std::string lowerExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// "%.3f" without the locale.
std::string threeDecimals(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

std::optional<json> parseObject(const std::string& bytes) {
    // The false turns off exceptions: broken JSON comes back as a discarded value, which the next
    // line turns into none.
    json parsed = json::parse(bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// Only plain files are handed to the tools: on a pipe or a device they would wait for ever.
bool isPlainFile(const fs::path& path) {
    std::error_code ec;
    // With the error code a missing or unreachable path answers false instead of throwing. Links
    // are followed, so a link to a plain file passes.
    return fs::is_regular_file(path, ec);
}

} // namespace

namespace {

// The picture packets of the first video stream, one "time,flags" line each, as the copy-or-encode
// decision reads them: the packets ffprobe listed, which are those of the first 60 s.
std::string listingOf(const json& description, const json& packets) {
    std::optional<std::int64_t> picture;
    for (const json& stream : JsonFields::objects(description, "streams")) {
        if (JsonFields::text(stream, "codec_type") != "video") continue;
        picture = JsonFields::integer(stream, "index");
        break;
    }
    std::string listing;
    // Without a video stream the listing is empty, which still counts as an answer and is kept
    // like any other.
    if (!picture || !packets.is_array()) return listing;
    for (const json& packet : packets) {
        // Both sides are optionals. `picture` is known to be set here, so a packet without a
        // stream index never matches.
        if (!packet.is_object() || JsonFields::integer(packet, "stream_index") != picture) continue;
        // A packet without a time still gets its line, with "N/A" in the time's place; a key
        // packet at 0.04 s reads like "0.040000,K__".
        listing += JsonFields::text(packet, "pts_time").value_or("N/A") + "," +
                   JsonFields::text(packet, "flags").value_or("") + "\n";
    }
    return listing;
}

// One ffprobe run tells everything the editor and a build ask of a file: its streams and format,
// and the key packets of its first minute. The answer is the description with the listing.
std::optional<json> probeOnce(const fs::path& path) {
    // The interval "%+60" reads from the start for 60 s, so a long film is not read through for
    // its packets.
    auto result = Tools::probe(Tools::executable("ffprobe"),
                               {"-v", "error", "-print_format", "json", "-show_streams", "-show_format",
                                "-show_entries", "packet=stream_index,pts_time,flags", "-read_intervals", "%+60",
                                toolInput(path)});
    if (result.status != 0) return std::nullopt;
    auto answer = parseObject(result.out);
    if (!answer) return std::nullopt;
    json packets = json::array();
    if (auto listed = answer->find("packets"); listed != answer->end()) {
        // The packets are moved out and erased so that the description that is kept holds no
        // packet array, only the short listing made from it.
        packets = std::move(*listed);
        answer->erase("packets");
    }
    // Must come before the next line: the listing needs the streams, and `*answer` is moved away
    // there.
    std::string listing = listingOf(*answer, packets);
    return json{{"description", std::move(*answer)}, {"packets", std::move(listing)}};
}

// Vets answers that come from storage. `describe` and `packetListing` use both members unchecked,
// and reading "packets" as a string would throw on another kind.
bool wellFormed(const json& answer) {
    auto description = answer.find("description");
    auto packets = answer.find("packets");
    return description != answer.end() && description->is_object() && packets != answer.end() && packets->is_string();
}

// The answer for the file: from this process's memory, from the Build folder, or probed now.
std::optional<json> answer(const fs::path& path) {
    // Without a stamp the answer is kept under the path in memory only, since stored answers are
    // found by stamp.
    const std::optional<std::string> stamp = EncodeCache::fileStamp(path);
    const std::string key = stamp.value_or(path.string());
    {
        // The lock ends with this block so that a slow probe does not hold up threads asking for
        // other files. Two threads that miss on the same file may therefore both probe it, and the
        // later one overwrites the entry.
        std::lock_guard lock(describedLock);
        if (auto hit = described.find(key); hit != described.end()) return hit->second;
    }
    std::optional<json> found;
    if (stamp) {
        found = ProbeAnswers::find(*stamp);
        // A stored answer of the wrong shape counts as not found: the file is probed anew and the
        // fresh answer is handed to the store.
        if (found && !wellFormed(*found)) found.reset();
    }
    if (!found) {
        if (!isPlainFile(path)) return std::nullopt;
        found = probeOnce(path);
        // Failure leaves before anything is stored, in memory or outside it.
        if (!found) return std::nullopt;
        if (stamp) ProbeAnswers::keep(*stamp, *found);
    }
    std::lock_guard lock(describedLock);
    described[key] = *found;
    return found;
}

} // namespace

std::optional<json> describe(const fs::path& path) {
    auto found = answer(path);
    if (!found) return std::nullopt;
    return (*found)["description"];
}

std::optional<std::string> packetListing(const fs::path& path) {
    auto found = answer(path);
    if (!found) return std::nullopt;
    return (*found)["packets"].get<std::string>();
}

void forgetAnswers() {
    std::lock_guard lock(describedLock);
    described.clear();
}

namespace {

// A stream without a disposition, or without the flag in it, counts as ordinary video.
bool isCoverArt(const json& stream) {
    const json* disposition = JsonFields::object(stream, "disposition");
    return disposition && JsonFields::integer(*disposition, "attached_pic").value_or(0) != 0;
}

// "25/1" gives 25, while "0/0" has no ratio and "90000/1" is out of range, so both give none and
// let the caller try another field.
std::optional<double> rateBelow400(const json& stream, const char* key) {
    auto rate = ratio(JsonFields::text(stream, key).value_or(""), '/');
    return rate && *rate > 0 && *rate < 400 ? rate : std::nullopt;
}

} // namespace

std::optional<MediaInfo> info(const fs::path& file) {
    auto description = describe(file);
    if (!description) return std::nullopt;
    return infoFrom(*description);
}

std::optional<MediaInfo> infoFrom(const json& description) {
    // 1.-2. The picture stream.
    const std::vector<json> streams = JsonFields::objects(description, "streams");
    // Takes the first video stream that is not cover art, so a sound file with only an embedded
    // cover has no picture stream and gives none.
    auto picture = std::find_if(streams.begin(), streams.end(), [](const json& stream) {
        return JsonFields::text(stream, "codec_type") == "video" && !isCoverArt(stream);
    });
    if (picture == streams.end()) return std::nullopt;

    // 3. The picture.
    static const std::set<std::string> fieldOrders = {"tt", "bb", "tb", "bt"};
    MediaInfo facts;
    facts.codec = codecName(*picture);
    // Clamped before the cast: a negative size becomes 0 and one beyond the int range stops at its
    // maximum instead of wrapping.
    facts.width = static_cast<int>(std::clamp<int64_t>(JsonFields::integer(*picture, "width").value_or(0), 0, INT32_MAX));
    facts.height = static_cast<int>(std::clamp<int64_t>(JsonFields::integer(*picture, "height").value_or(0), 0, INT32_MAX));
    // The average rate comes first, then the base rate, then 0 for unknown. An average of "0/0"
    // beside a base rate of "25/1" gives 25.
    facts.fps = rateBelow400(*picture, "avg_frame_rate").value_or(rateBelow400(*picture, "r_frame_rate").value_or(0));
    facts.interlaced = fieldOrders.count(JsonFields::text(*picture, "field_order").value_or("")) > 0;
    auto pixelAspect = ratio(JsonFields::text(*picture, "sample_aspect_ratio").value_or(""), ':');
    // A missing or zero ratio such as "0:1" leaves the default of MediaInfo in place; "16:15"
    // gives about 1.067.
    if (pixelAspect && *pixelAspect > 0) facts.pixelAspect = *pixelAspect;
    facts.duration = JsonFields::decimal(JsonFields::text(*picture, "duration").value_or("")).value_or(0);
    facts.colourSpace = JsonFields::text(*picture, "color_space").value_or("");
    const std::string transfer = JsonFields::text(*picture, "color_transfer").value_or("");
    // These are ffprobe's names for the PQ and HLG transfer curves.
    facts.hdr = transfer == "smpte2084" || transfer == "arib-std-b67";

    // 4. The first sound stream.
    auto sound = std::find_if(streams.begin(), streams.end(),
                              [](const json& stream) { return JsonFields::text(stream, "codec_type") == "audio"; });
    if (sound != streams.end()) {
        // ffprobe writes the sample rate as text, hence the text is read first and then converted.
        // The division below drops the fraction: "48000" shows as 48 kHz, "44100" as 44 kHz.
        const int64_t rate = JsonFields::wholeNumber(JsonFields::text(*sound, "sample_rate").value_or("")).value_or(0);
        facts.audio = soundName(*sound) + " " + std::to_string(rate / 1000) + " kHz";
    }

    // 5. The container's length (never lowering a stream's by a zero) and the file size.
    if (const json* format = JsonFields::object(description, "format")) {
        auto length = JsonFields::decimal(JsonFields::text(*format, "duration").value_or(""));
        // The longer length wins: a stream of 10.0 s in a container of 10.5 s gives 10.5, and a
        // stream without a length takes the container's.
        if (length && (facts.duration == 0 || *length > 0)) facts.duration = std::max(facts.duration, *length);
        facts.fileSize = JsonFields::wholeNumber(JsonFields::text(*format, "size").value_or("")).value_or(0);
    }
    return facts;
}

std::string codecName(const json& stream) {
    static const std::map<std::string, std::string> names = {
        {"h264", "H.264"},          {"hevc", "HEVC (H.265)"},   {"prores", "Apple ProRes"},
        {"mpeg2video", "MPEG-2"},   {"mpeg1video", "MPEG-1"},   {"mpeg4", "MPEG-4 Part 2"},
        {"dnxhd", "Avid DNxHD/HR"}, {"dvvideo", "DV"},          {"mjpeg", "Motion JPEG"},
        {"vp9", "VP9"},             {"av1", "AV1"},             {"rawvideo", "Uncompressed"},
    };
    const std::string codec = JsonFields::text(stream, "codec_name").value_or("?");
    auto known = names.find(codec);
    const std::string name = known == names.end() ? upper(codec) : known->second;
    // Only these three codecs show their profile: "prores" with profile "HQ" becomes "Apple ProRes
    // HQ". A codec outside the table shows its own name in capitals.
    const bool profiled = codec == "prores" || codec == "h264" || codec == "hevc";
    const auto profile = JsonFields::text(stream, "profile");
    return profiled && profile ? name + " " + *profile : name;
}

std::string soundName(const json& stream) {
    const std::string codec = upper(JsonFields::text(stream, "codec_name").value_or("audio"));
    // A stream that does not tell its channels is labelled stereo.
    const int64_t channels = JsonFields::integer(stream, "channels").value_or(2);
    if (channels == 1) return codec + " mono";
    if (channels == 2) return codec + " stereo";
    return codec + " " + std::to_string(channels) + " ch";
}

std::optional<double> ratio(const std::string& text, char sep) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // A last piece ends at the text's size, which puts `start` one past it and ends the loop; an
    // empty text takes one pass and yields no piece.
    for (size_t end; start <= text.size(); start = end + 1) {
        end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        // Empty pieces are dropped, so "/25" leaves one piece and fails the count below.
        if (end > start) pieces.push_back(text.substr(start, end - start));
    }
    if (pieces.size() != 2) return std::nullopt;
    auto numerator = JsonFields::decimal(pieces[0]);
    auto denominator = JsonFields::decimal(pieces[1]);
    if (!numerator || !denominator || *denominator == 0) return std::nullopt;
    return *numerator / *denominator;
}

// Asks ffprobe on each call, for the sound streams alone, and does not use or fill the kept
// answers.
std::vector<std::string> soundStreams(const fs::path& file) {
    if (!isPlainFile(file)) return {};
    auto result = Tools::probe(Tools::executable("ffprobe"), {"-v", "error", "-select_streams", "a", "-print_format",
                                                       "json", "-show_streams", toolInput(file)});
    if (result.status != 0) return {};
    auto description = parseObject(result.out);
    if (!description) return {};
    std::vector<std::string> labels;
    for (const json& stream : JsonFields::objects(*description, "streams")) {
        // The number counts the labels made so far, so it starts at 1 and is not the stream's
        // index in the file: sound at index 1 behind a video stream is "Sound 1".
        std::string label = "Sound " + std::to_string(labels.size() + 1) + ": " + soundName(stream);
        const json* tags = JsonFields::object(stream, "tags");
        const auto language = tags ? JsonFields::text(*tags, "language") : std::nullopt;
        // "und" is the language code for undetermined and would tell the user nothing.
        if (language && *language != "und") label += ", " + *language;
        labels.push_back(std::move(label));
    }
    return labels;
}

QImage image(const fs::path& file, int maxPixels) {
    if (!isPlainFile(file)) return {};
    return decodePictureFile(file, maxPixels);
}

QImage frame(const fs::path& file, double at, int maxWidth) {
    if (!isPlainFile(file)) return {};
    // A negative, infinite or NaN time falls back to the first frame.
    const double start = std::isfinite(at) && at > 0 ? at : 0;
    // Placed before the input, -ss seeks in the file instead of decoding everything up to that
    // time. The height -2 keeps the proportions and makes the height even: 1920x1080 at width 320
    // gives 320x180. The PNG arrives through standard output, so no temporary file is needed.
    auto result = Tools::probe(Tools::executable("ffmpeg"),
                             // One decoding thread: frame threads only delay the first picture.
                             {"-v", "error", "-threads", "1", "-ss", threeDecimals(start), "-i", toolInput(file),
                              "-frames:v", "1",
                              "-vf", "scale=" + std::to_string(maxWidth) + ":-2", "-f", "image2pipe", "-vcodec",
                              "png", "-"});
    if (result.status != 0) return {};
    // Should ffmpeg succeed without writing a picture, the empty output decodes to a null picture.
    return decodePictureBytes(result.out);
}

// Judges by the extension alone; the file is not opened and need not exist.
bool playable(const fs::path& file) {
    static const std::set<std::string> known = {"mov", "mp4", "m4v", "mpg", "mpeg", "mts", "m2ts", "ts", "dv"};
    const std::string key = lowerExtension(file);
    // Held through the MIME lookup as well, so threads asking at the same moment wait and find the
    // first one's answer.
    std::lock_guard lock(playableLock);
    if (auto hit = playableByExtension.find(key); hit != playableByExtension.end()) return hit->second;
    bool answer = known.count(key) > 0;
    if (!answer && !key.empty()) {
        // Otherwise by the type the system's shared MIME database gives the extension.
        const QMimeType type = QMimeDatabase().mimeTypeForFile("x." + QString::fromStdString(key),
                                                               QMimeDatabase::MatchExtension);
        const QString name = type.name();
        // An unknown extension gets the database's default type, which is valid in itself and so
        // has to be ruled out separately.
        answer = type.isValid() && !type.isDefault() &&
                 (name.startsWith("video/") || name.startsWith("audio/"));
    }
    // A no is remembered too, so an unknown extension costs one lookup.
    playableByExtension[key] = answer;
    return answer;
}

} // namespace tamber::MediaProbe
