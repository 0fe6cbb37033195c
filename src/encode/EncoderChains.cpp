#include "encode/EncoderChains.h"

#include "outcome/BuildError.h"
#include "model/AtomicWrite.h"
#include "model/Numbers.h"
#include "encode/Passthrough.h"
#include "media/ToolInput.h"
#include "media/JsonFields.h"
#include "media/Tools.h"

#include <QBuffer>
#include <QImageWriter>
#include <cmath>
#include <optional>

namespace tamber::Encoder {

namespace {

// Square pixels, then fitted without distortion into the display-shaped box, centred on black.
std::string fitted(const Target& t) {
    std::string box = std::to_string(t.displayWidth) + ":" + std::to_string(t.height);
    return "scale='trunc(iw*sar/2)*2':ih,setsar=1,scale=" + box +
           ":force_original_aspect_ratio=decrease:flags=lanczos,pad=" + box + ":(ow-iw)/2:(oh-ih)/2:black,";
}

} // namespace

std::string videoChain(const Target& t, const MediaInfo* source, const std::optional<std::string>& transfer,
                       bool keepHDR) {
    std::string chain = "[0:v]";
    if (source && source->interlaced) chain += "bwdif=mode=0,";

    // The rate step keeps the same frames wherever it stands. Where it drops frames (50 to 25 and
    // the like) it comes first, so tone mapping and the scalers see only the frames kept; where it
    // repeats frames (a source slower than the disc) it comes last, so no copy is scaled twice.
    const double rate = t.weave ? 2 * t.fps : t.fps;
    const bool repeats = source && source->fps > 0 && source->fps < rate - 0.01;
    if (!repeats) chain += t.rateStep();

    if (transfer && keepHDR) {
        if (*transfer == "arib-std-b67") chain += "zscale=tin=arib-std-b67:pin=bt2020:min=bt2020nc:t=smpte2084:npl=1000,";
        return chain + fitted(t) + "scale=" + std::to_string(t.width) + ":" + std::to_string(t.height) +
               ":flags=lanczos:in_range=auto:out_range=tv:in_color_matrix=bt2020nc:out_color_matrix=bt2020nc,"
               "setsar=1," + (repeats ? "fps=" + t.rate + "," : "") + "format=yuv420p10le[v]";
    }
    if (transfer) chain += toneMap(*transfer);
    return chain + fitted(t) + t.toDisc(source, repeats) + "[v]";
}

std::optional<std::string> hdrTransfer(const MediaItem& item) {
    if (auto facts = Passthrough::cachedFacts(item.path)) {
        if (facts->hdr()) return facts->transfer;
        return std::nullopt;
    }
    if (item.info.hdr.value_or(false)) return "smpte2084";
    return std::nullopt;
}

bool keepsHDR(const MediaItem& item, const DiscKindFacts& kind) {
    if (!kind.encoder.keepsHDR || item.kind != MediaKind::video) return false;
    return hdrTransfer(item).has_value();
}

std::string toneMap(const std::string& transfer) {
    std::string from = transfer == "arib-std-b67" ? "arib-std-b67" : "smpte2084";
    return "zscale=tin=" + from + ":pin=bt2020:min=bt2020nc:t=linear:npl=100,format=gbrpf32le,"
           "zscale=p=bt709,tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p,";
}

std::vector<std::string> silence(double duration, int rate) {
    return {"-f", "lavfi", "-t", fixed(duration + 1, 3), "-i", "anullsrc=r=" + std::to_string(rate) + ":cl=stereo"};
}

std::string volumeFilter(double gain) {
    if (!(std::fabs(gain) >= 0.05) || !std::isfinite(gain)) return "";
    return ",volume=" + fixed(gain, 1) + "dB";
}

namespace {

using nlohmann::json;

// A side-data value: a JSON number, or a text such as "34000/50000" or "1000".
std::optional<double> number(const json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    if (!it->is_string()) return std::nullopt;

    std::vector<std::string> pieces;
    std::string text = it->get<std::string>();
    for (size_t start = 0; start <= text.size();) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        if (slash > start) pieces.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    if (pieces.empty()) return std::nullopt;
    auto first = JsonFields::decimal(pieces[0]);
    if (!first) return std::nullopt;
    if (pieces.size() != 2) return first;
    auto second = JsonFields::decimal(pieces[1]);
    if (!second || *second == 0) return std::nullopt;
    return *first / *second;
}

// A scaled value as a whole number, none when it is not finite or does not fit.
std::optional<std::int64_t> whole(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return std::nullopt;
    return std::int64_t(value);
}

std::optional<std::string> mastering(const json& entry) {
    static const char* keys[] = {"green_x", "green_y", "blue_x", "blue_y", "red_x", "red_y",
                                 "white_point_x", "white_point_y", "max_luminance", "min_luminance"};
    std::int64_t v[10];
    for (int i = 0; i < 10; ++i) {
        auto value = number(entry, keys[i]);
        if (!value) return std::nullopt;
        auto scaled = whole(std::round(i < 8 ? *value / 0.00002 : *value * 10000));
        if (!scaled) return std::nullopt;
        v[i] = *scaled;
    }
    auto pair = [&](int i) { return "(" + std::to_string(v[i]) + "," + std::to_string(v[i + 1]) + ")"; };
    return "G" + pair(0) + "B" + pair(2) + "R" + pair(4) + "WP" + pair(6) + "L" + pair(8);
}

std::optional<std::string> lightLevel(const json& entry) {
    auto content = number(entry, "max_content");
    auto average = number(entry, "max_average");
    if (!content || !average) return std::nullopt;
    auto c = whole(std::trunc(*content));
    auto a = whole(std::trunc(*average));
    if (!c || !a) return std::nullopt;
    return std::to_string(*c) + "," + std::to_string(*a);
}

} // namespace

std::string hdr10Text(const json& probed) {
    std::string master = "G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,50)";
    std::string light = "0,0";

    const json* list = nullptr;
    if (probed.is_object() && probed.contains("frames") && probed["frames"].is_array() && !probed["frames"].empty()) {
        const json& frame = probed["frames"][0];
        if (frame.is_object() && frame.contains("side_data_list") && frame["side_data_list"].is_array())
            list = &frame["side_data_list"];
    }
    if (list) {
        for (const json& entry : *list) {
            if (!entry.is_object()) continue;
            if (auto m = mastering(entry)) master = *m;
            if (auto l = lightLevel(entry)) light = *l;
        }
    }
    return "master-display=" + master + ":max-cll=" + light;
}

std::string hdr10Params(const std::string& path) {
    auto run = Tools::run(Tools::executable("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
                                                  "-show_frames", "-print_format", "json", toolInput(path)});
    return hdr10Text(json::parse(run.out, nullptr, false));
}

void writePNG(const QImage& image, const std::filesystem::path& file) {
    // Encoded in memory and written by the path's own bytes: a name through QString loses any
    // byte not valid in the locale's encoding (a Latin-1 project folder).
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !QImageWriter(&out, "png").write(image))
        throw BuildError::tool("The picture " + file.filename().string() + " could not be encoded as PNG.");
    try {
        writeAtomically(file, std::string_view(png.constData(), size_t(png.size())));
    } catch (const WriteError& e) {
        // Its sentence names the file and the system's reason ("Permission denied").
        throw BuildError::tool(e.what());
    }
}

} // namespace tamber::Encoder
