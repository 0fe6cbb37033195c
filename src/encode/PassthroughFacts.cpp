/*
 * Turns ffprobe's output into the facts that the copy rules test. readFacts picks the first real
 * picture stream and the first sound stream, and has readPicture and readSound fill one
 * StreamFacts between them. Absent or unreadable values become 0 or an empty text instead of an
 * error, and the rules later decide what that means. keyFrameGap works separately, on the packet
 * listing.
 */
#include "encode/Passthrough.h"

#include "encode/PacketList.h"
#include "media/JsonFields.h"
#include "media/MediaProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamber::Passthrough {

namespace {

using nlohmann::json;

std::string text(const json& object, const char* key, std::string fallback = "") {
    return JsonFields::text(object, key).value_or(fallback);
}

int integer(const json& object, const char* key) {
    auto v = JsonFields::integer(object, key).value_or(0);
    // A value that does not fit an int counts as absent, since narrowing it would give some
    // unrelated number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
    return int(v);
}

// A number that ffprobe writes as a string ("48000", "192000").
std::int64_t integerText(const json& object, const char* key) {
    return JsonFields::wholeNumber(text(object, key)).value_or(0);
}

double ratio(const json& object, const char* key, char separator) {
    return MediaProbe::ratio(text(object, key), separator).value_or(0);
}

// Cover art is listed as a video stream of its own, so without this test an embedded picture could
// be taken for the film.
bool isCoverArt(const json& stream) {
    const json* disposition = JsonFields::object(stream, "disposition");
    return disposition && JsonFields::integer(*disposition, "attached_pic").value_or(0) != 0;
}

enum class CoverArt { skipped, counted };

std::optional<json> firstStream(const json& description, const char* type, CoverArt coverArt) {
    for (const json& stream : JsonFields::objects(description, "streams")) {
        if (text(stream, "codec_type") != type) continue;
        if (coverArt == CoverArt::skipped && isCoverArt(stream)) continue;
        return stream;
    }
    return std::nullopt;
}

int rotationOf(const json& stream) {
    int rotation = 0;
    for (const json& entry : JsonFields::objects(stream, "side_data_list")) {
        auto value = entry.find("rotation");
        if (value == entry.end() || !value->is_number()) continue;
        double degrees = value->get<double>();
        // The bound is checked first because converting a double that is too large for an int is
        // undefined behaviour. If several entries carry a rotation, the last one wins.
        if (std::isfinite(degrees) && std::fabs(degrees) < 1e9) rotation = int(degrees);
    }
    // Read after the side data, so a usable "rotate" tag overrides it.
    if (const json* tags = JsonFields::object(stream, "tags")) {
        if (auto rotate = JsonFields::wholeNumber(text(*tags, "rotate")); rotate && std::llabs(*rotate) < 1000000000)
            rotation = int(*rotate);
    }
    return rotation;
}

void readPicture(const json& video, StreamFacts& f) {
    f.codec = text(video, "codec_name");
    f.profile = text(video, "profile");
    f.level = integer(video, "level");
    f.width = integer(video, "width");
    f.height = integer(video, "height");

    double average = ratio(video, "avg_frame_rate", '/');
    double nominal = ratio(video, "r_frame_rate", '/');
    // An average that is missing or beyond 200 fps is replaced by the nominal rate. The two are
    // then equal, so such a stream counts as constant.
    if (average <= 0 || average > 200) average = nominal;
    f.fps = average;
    // A nominal 30 with an average of 29.5 is variable; 30000/1001 for both is constant.
    f.constantRate = std::fabs(nominal - average) < 0.01;

    f.transfer = text(video, "color_transfer");
    f.primaries = text(video, "color_primaries");
    f.rotation = rotationOf(video);

    f.fieldOrder = text(video, "field_order", "progressive");
    // Any value other than the four interlaced orders counts as progressive, and so does a missing
    // one through the fallback above.
    f.progressive = f.fieldOrder != "tt" && f.fieldOrder != "bb" && f.fieldOrder != "tb" && f.fieldOrder != "bt";

    f.dar = ratio(video, "display_aspect_ratio", ':');
    if (f.dar <= 0 && f.height > 0) {
        double sar = ratio(video, "sample_aspect_ratio", ':');
        // Without a stated display shape, it is worked out from the pixels: 720×576 with a pixel
        // shape of 64:45 is 1.25 × 1.4222 = 1.7778, or 16:9. An unknown pixel shape counts as
        // square.
        f.dar = double(f.width) / f.height * (sar > 0 ? sar : 1);
    }
    f.pixFmt = text(video, "pix_fmt");
    f.videoBitRate = integerText(video, "bit_rate");
}

void readSound(const json& audio, StreamFacts& f) {
    f.audioCodec = text(audio, "codec_name");
    // Clamped while still 64 bits wide, so the conversion to int cannot overflow.
    f.audioRate = int(std::clamp<std::int64_t>(integerText(audio, "sample_rate"), 0, 100'000'000));
    f.audioChannels = integer(audio, "channels");
    f.audioBitRate = integerText(audio, "bit_rate");
}

} // namespace

std::optional<StreamFacts> readFacts(const json& description) {
    auto video = firstStream(description, "video", CoverArt::skipped);
    if (!video) return std::nullopt;

    StreamFacts f;
    readPicture(*video, f);
    if (auto audio = firstStream(description, "audio", CoverArt::counted)) readSound(*audio, f);

    // Some containers give no rate per stream. The file's total less the sound is used then:
    // 8,000,000 - 192,000 = 7,808,000. Anything else in the file is counted as picture, so the
    // estimate tends to be high.
    if (f.videoBitRate == 0) {
        if (const json* format = JsonFields::object(description, "format")) {
            if (auto total = JsonFields::wholeNumber(text(*format, "bit_rate")))
                f.videoBitRate = std::max<std::int64_t>(*total - f.audioBitRate, 0);
        }
    }
    return f;
}

// Takes the longest of the distances between neighbouring key packets and the one from the last
// key to the latest packet: keys at 0, 0.5 and 1.0 with a last packet at 1.6 give 0.6.
double keyFrameGap(const std::string& listing) {
    double last = 0;
    std::vector<double> keys;
    for (const Packet& packet : readPackets(listing)) {
        last = std::max(last, packet.time);
        if (packet.flags.find('K') != std::string::npos) keys.push_back(packet.time);
    }
    // Sorted by time, so the distances do not depend on the order of the listing.
    std::sort(keys.begin(), keys.end());
    if (keys.empty()) return 99;
    // A lone key packet is believed only for a clip shorter than 1.2 s; in a longer one its
    // spacing cannot be told.
    if (keys.size() == 1) return last - keys[0] < 1.2 ? last - keys[0] : 99;

    double gap = last - keys.back();
    for (size_t i = 1; i < keys.size(); ++i) gap = std::max(gap, keys[i] - keys[i - 1]);
    return gap;
}

} // namespace tamber::Passthrough
