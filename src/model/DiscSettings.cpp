/*
 * Answers what each disc format, television standard and disc size means in practice: frame sizes,
 * rates, capacities and the texts shown for them. Much of it is looked up in tables by the numeric
 * value of an enumeration, so the order of the enumerators and of the table entries must change
 * together. The picture texts build on one another: the mode and the standard's label are joined,
 * the short form is cut from that, and the codec name includes the short form. The progressive
 * flag counts only where hasProgressiveChoice allows it.
 */
#include "model/DiscSettings.h"

namespace tamber {

// ---- TVStandard

double TVStandard::fps() const {
    switch (value) {
    case pal: return 25.0;
    case ntsc: return 30000.0 / 1001.0;
    case film: return 24000.0 / 1001.0;
    }
    return 25.0;
}

std::string_view TVStandard::label() const {
    switch (value) {
    case pal: return "PAL (25 fps)";
    case ntsc: return "NTSC (29.97 fps)";
    case film: return "Film (23.976 fps)";
    }
    return "";
}

// Film is left out because its mode on these two formats is already progressive.
bool TVStandard::hasProgressiveChoice(DiscFormat on) const {
    return (on == DiscFormat::hdDVD || on == DiscFormat::bluray) && value != film;
}

namespace {

// Rows follow DiscFormat's values and columns follow TVStandard's, PAL, NTSC and film. A new
// enumerator in either needs its own row or column, or the lookup runs past the table.
std::string_view modeText(DiscFormat format, TVStandard standard) {
    static constexpr std::string_view modes[5][3] = {
        {"288p", "240p", "240p"},
        {"576i", "480i", "480i"},
        {"1080i50", "1080i59.94", "1080p23.976"},
        {"1080i50", "1080i59.94", "1080p23.976"},
        {"2160p25", "2160p29.97", "2160p23.976"},
    };
    return modes[format.value][standard.value];
}

} // namespace

std::string TVStandard::picture(DiscFormat on) const {
    return std::string(modeText(on, *this)) + " · " + std::string(label());
}

// A progressive request that the format or standard does not offer falls back to the plain mode
// instead of failing.
std::string TVStandard::picture(DiscFormat on, bool progressive) const {
    if (!progressive || !hasProgressiveChoice(on)) return picture(on);
    std::string mode = value == pal ? "1080p25" : "1080p29.97";
    return mode + " · " + std::string(label());
}

// Relies on no mode text containing a space: "1080p25 · PAL (25 fps)" is cut to "1080p25".
std::string TVStandard::pictureShort(DiscFormat on, bool progressive) const {
    std::string text = picture(on, progressive);
    return text.substr(0, text.find(' '));
}

// ---- labels and capacities

std::string_view AspectRatio::label() const { return value == wide ? "16:9 Widescreen" : "4:3 Standard"; }

std::string_view DiscSize::label() const {
    static constexpr std::string_view labels[] = {"CD 650 MB (74 min)", "CD 700 MB (80 min)",
                                                  "DVD-5 (4.7 GB)",     "DVD-9 (8.5 GB)",
                                                  "BD-25",              "BD-50",
                                                  "BD-66",              "BD-100"};
    return labels[value];
}

// Entries stand in the same order as those in label(), one for each size.
std::int64_t DiscSize::bytes() const {
    static constexpr std::int64_t capacity[] = {773'892'000,        836'640'000,        4'700'372'992,
                                                8'543'666'176,      25'025'314'816,     50'050'629'632,
                                                65'970'696'192,     100'103'356'416};
    return capacity[value];
}

std::string_view HDCodec::label() const {
    return value == h264 ? "H.264 (best quality)" : "MPEG-2 (strictest compatibility)";
}

std::string_view AudioChoice::label() const { return value == ac3 ? "AC-3" : "Uncompressed PCM"; }

// ---- DiscFormat

std::string_view DiscFormat::label() const {
    static constexpr std::string_view labels[] = {"Video CD", "SD DVD", "HD DVD", "HD Blu-ray", "4K Blu-ray"};
    return labels[value];
}

// Includes hdDVD, although sizes() gives that format DVD media. PictureChoice::choices offers film
// on the strength of this answer.
bool DiscFormat::isBluray() const { return value == hdDVD || value == bluray || value == uhdBluray; }

// On vcd and dvd, film takes the NTSC height, since only PAL is told apart; the larger formats
// ignore the standard.
FrameSize DiscFormat::frameSize(TVStandard standard) const {
    bool pal = standard == TVStandard::pal;
    switch (value) {
    case vcd: return {352, pal ? 288 : 240};
    case dvd: return {720, pal ? 576 : 480};
    case hdDVD:
    case bluray: return {1920, 1080};
    case uhdBluray: return {3840, 2160};
    }
    return {720, 576};
}

// The two HD formats and 4K have a fixed size whatever the aspect. For the others the width
// follows from the height: wide NTSC DVD gives 853.33, half of which rounds to 427, so the width
// is 854.
Size DiscFormat::designSize(TVStandard standard, bool wide) const {
    if (value == hdDVD || value == bluray) return {1920, 1080};
    if (value == uhdBluray) return {3840, 2160};
    bool pal = standard == TVStandard::pal;
    double height = value == dvd ? (pal ? 576 : 480) : (pal ? 288 : 240);
    double ratio = wide ? 16.0 / 9.0 : 4.0 / 3.0;
    // Twice the nearest whole number to half the width, so the width is always even.
    return {2 * std::round(ratio * height / 2), height};
}

std::int64_t DiscFormat::audioRate() const {
    switch (value) {
    case vcd: return 224'000;
    case dvd: return 192'000;
    default: return 448'000;
    }
}

// The disc size matters only for uhdBluray, where a size other than bd66 or bd100 gets the lowest
// of its three rates.
std::int64_t DiscFormat::maxMuxRate(DiscSize size) const {
    switch (value) {
    case vcd: return 1'411'200;
    case dvd: return 10'080'000;
    case hdDVD: return 18'000'000;
    case bluray: return 48'000'000;
    case uhdBluray:
        if (size == DiscSize::bd66) return 108'000'000;
        if (size == DiscSize::bd100) return 128'000'000;
        return 82'000'000;
    }
    return 10'080'000;
}

std::vector<DiscSize> DiscFormat::sizes() const {
    switch (value) {
    case vcd: return {DiscSize::cd74, DiscSize::cd80};
    case dvd:
    case hdDVD: return {DiscSize::dvd5, DiscSize::dvd9};
    case bluray: return {DiscSize::bd25, DiscSize::bd50};
    case uhdBluray: return {DiscSize::bd50, DiscSize::bd66, DiscSize::bd100};
    }
    return {};
}

std::string DiscFormat::videoCodecName(HDCodec codec, TVStandard standard, bool progressive) const {
    switch (value) {
    case vcd: return "MPEG-1";
    case dvd: return "MPEG-2";
    case uhdBluray: return "HEVC Main 10";
    case hdDVD:
    case bluray: break;
    }
    bool film = standard == TVStandard::film;
    // The flag is dropped where it has no effect, so that the suffix below agrees with the mode in
    // the text.
    bool effective = progressive && standard.hasProgressiveChoice(*this) && !film;
    std::string name = codec == HDCodec::h264 ? "H.264 High" : "MPEG-2";
    name += " (" + standard.pictureShort(*this, effective);
    // Marks H.264 in an interlaced mode: PAL on Blu-ray reads "H.264 High (1080i50, PsF)", with
    // progressive "H.264 High (1080p25)".
    if (codec == HDCodec::h264 && !film && !effective) name += ", PsF";
    return name + ")";
}

// ---- PictureChoice

std::vector<PictureChoice> PictureChoice::choices(DiscFormat format) {
    // Lists the plain form of a standard before its progressive one. vcd and dvd get two entries,
    // hdDVD and bluray five, and uhdBluray three.
    std::vector<PictureChoice> list;
    std::vector<TVStandard> standards = {TVStandard::pal, TVStandard::ntsc};
    if (format.isBluray()) standards.push_back(TVStandard::film);
    for (TVStandard s : standards) {
        list.push_back({s, false});
        if (s.hasProgressiveChoice(format)) list.push_back({s, true});
    }
    return list;
}

} // namespace tamber
