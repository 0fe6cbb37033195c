/*
 * Turns ffprobe's JSON into StreamFacts and a packet listing into the longest distance between key
 * frames. readFacts picks the first real picture stream and the first sound stream, lets
 * readPicture and readSound fill one shared StreamFacts, then estimates a missing picture bit rate
 * from the container's. The small JSON readers beneath them do not throw on a missing or mistyped
 * member: they give an empty text, 0 or a null pointer, so 0 in a numeric fact can also mean
 * unknown.
 */
#include "build/Passthrough.h"

#include "build/Numbers.h"
#include "build/PacketList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamber::Passthrough {

namespace {

using nlohmann::json;

const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string text(const json& object, const char* key, std::string fallback = "") {
    const json* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

// Gives 0 unless the member is a JSON integer that fits an int; a number written as a string needs
// integerText instead.
int integer(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value || !value->is_number_integer()) return 0;
    auto v = value->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return 0;
    return int(v);
}

// A number that ffprobe writes as a string ("48000", "192000").
std::int64_t integerText(const json& object, const char* key) {
    return parseInteger(text(object, key)).value_or(0);
}

// "30000/1001" or "16:9": exactly two numbers, the second not 0; otherwise 0.
double ratio(const std::string& value, char separator) {
    size_t at = value.find(separator);
    if (at == std::string::npos || value.find(separator, at + 1) != std::string::npos) return 0;
    auto top = parseNumber(std::string_view(value).substr(0, at));
    auto bottom = parseNumber(std::string_view(value).substr(at + 1));
    // ffprobe writes "0/0" for an unknown rate, which ends here as 0 instead of a division by
    // zero.
    if (!top || !bottom || *bottom == 0) return 0;
    double result = *top / *bottom;
    return std::isfinite(result) ? result : 0;
}

bool isCoverArt(const json& stream) {
    const json* disposition = member(stream, "disposition");
    if (!disposition) return false;
    const json* picture = member(*disposition, "attached_pic");
    return picture && picture->is_number_integer() && picture->get<std::int64_t>() != 0;
}

// The result points into the caller's JSON, so it is valid only while that description lives
// unchanged.
const json* firstStream(const json& streams, const char* type, bool skipCoverArt) {
    for (const json& stream : streams) {
        if (text(stream, "codec_type") != type) continue;
        if (skipCoverArt && isCoverArt(stream)) continue;
        return &stream;
    }
    return nullptr;
}

int rotationOf(const json& stream) {
    int rotation = 0;
    if (const json* list = member(stream, "side_data_list"); list && list->is_array()) {
        for (const json& entry : *list) {
            const json* value = member(entry, "rotation");
            if (!value || !value->is_number()) continue;
            double degrees = value->get<double>();
            // The range is checked before the cast because converting a double that int cannot
            // hold is undefined. With several rotation entries the last usable one wins.
            if (std::isfinite(degrees) && std::fabs(degrees) < 1e9) rotation = int(degrees);
        }
    }
    // Read after the side data, so a usable rotate tag overrides it; an unusable one leaves the
    // side data's value in place.
    if (const json* tags = member(stream, "tags")) {
        if (auto rotate = parseInteger(text(*tags, "rotate")); rotate && std::llabs(*rotate) < 1000000000)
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

    double average = ratio(text(video, "avg_frame_rate"), '/');
    double nominal = ratio(text(video, "r_frame_rate"), '/');
    // An average outside 0 to 200 is replaced by the nominal rate, and the comparison below then
    // finds the two equal.
    if (average <= 0 || average > 200) average = nominal;
    f.fps = average;
    // The tolerance still tells 24000/1001 (23.976) from 24, which are 0.024 apart.
    f.constantRate = std::fabs(nominal - average) < 0.01;

    f.transfer = text(video, "color_transfer");
    f.primaries = text(video, "color_primaries");
    f.rotation = rotationOf(video);

    // A missing field order counts as progressive, and so does any text other than the four
    // interlaced codes tested next.
    f.fieldOrder = text(video, "field_order", "progressive");
    f.progressive = f.fieldOrder != "tt" && f.fieldOrder != "bb" && f.fieldOrder != "tb" && f.fieldOrder != "bt";

    f.dar = ratio(text(video, "display_aspect_ratio"), ':');
    // Without a stated display ratio it comes from the frame size and the pixel shape: 720x576
    // with 16:15 pixels gives 1.25 * 1.0667 = 1.333. An unknown pixel shape counts as square.
    if (f.dar <= 0 && f.height > 0) {
        double sar = ratio(text(video, "sample_aspect_ratio"), ':');
        f.dar = double(f.width) / f.height * (sar > 0 ? sar : 1);
    }
    f.pixFmt = text(video, "pix_fmt");
    f.videoBitRate = integerText(video, "bit_rate");
}

void readSound(const json& audio, StreamFacts& f) {
    f.audioCodec = text(audio, "codec_name");
    // Clamped while still 64 bits wide, so the narrowing to int cannot change the value.
    f.audioRate = int(std::clamp<std::int64_t>(integerText(audio, "sample_rate"), 0, 100'000'000));
    f.audioChannels = integer(audio, "channels");
    f.audioBitRate = integerText(audio, "bit_rate");
}

} // namespace

std::optional<StreamFacts> readFacts(const json& description) {
    const json* streams = member(description, "streams");
    if (!streams || !streams->is_array()) return std::nullopt;
    const json* video = firstStream(*streams, "video", true);
    if (!video) return std::nullopt;

    StreamFacts f;
    readPicture(*video, f);
    if (const json* audio = firstStream(*streams, "audio", false)) readSound(*audio, f);

    // Must follow readSound, whose audioBitRate is subtracted: a total of 8,000,000 with 192,000
    // of sound leaves 7,808,000 for the picture. Only the first sound stream is taken off, and the
    // result is never below 0.
    if (f.videoBitRate == 0) {
        if (const json* format = member(description, "format")) {
            if (auto total = parseInteger(text(*format, "bit_rate")))
                f.videoBitRate = std::max<std::int64_t>(*total - f.audioBitRate, 0);
        }
    }
    return f;
}

double keyFrameGap(const std::string& listing) {
    double last = 0;
    std::vector<double> keys;
    for (const Packet& packet : readPackets(listing)) {
        last = std::max(last, packet.time);
        if (packet.flags.find('K') != std::string::npos) keys.push_back(packet.time);
    }
    // The differences below need ascending times, which the order of the listing need not give.
    std::sort(keys.begin(), keys.end());
    if (keys.empty()) return 99;
    // A single key frame has no neighbour to measure against, so the stretch after it counts if it
    // is under 1.2 seconds; a longer one is reported as 99.
    if (keys.size() == 1) return last - keys[0] < 1.2 ? last - keys[0] : 99;

    // The stretch after the last key frame counts as a gap too: keys at 0, 0.5 and 1.0 with a last
    // packet at 1.8 give 0.8.
    double gap = last - keys.back();
    for (size_t i = 1; i < keys.size(); ++i) gap = std::max(gap, keys[i] - keys[i - 1]);
    return gap;
}

} // namespace tamber::Passthrough
