#include "encode/EncoderTarget.h"

#include <cmath>

namespace tamber::Encoder {

namespace {

// A frame rate as ffmpeg's rational.
struct Rate {
    int num;
    int den;
    std::string text() const { return std::to_string(num) + "/" + std::to_string(den); }
    double fps() const { return double(num) / den; }
};

Rate standardRate(TVStandard standard) {
    switch (standard.value) {
    case TVStandard::pal: return {25, 1};
    case TVStandard::ntsc: return {30000, 1001};
    case TVStandard::film: return {24000, 1001};
    }
    return {25, 1};
}

// The pixels a kind's picture is made of.
enum class Pixels { square, videoCD, dvd };

// What each disc kind's picture is, one row a kind.
struct KindPicture {
    Pixels pixels = Pixels::square;
    bool followsAspect = false; // 16:9 or 4:3 as the project says; otherwise 16:9 when HD, else 4:3
    bool fields = false;        // 1080 lines coded as fields unless the picture is progressive or film
    bool doubleRate = false;    // a title at twice the frame rate keeps its rate (720p, or woven fields)
    bool hd = false;            // 16:9 with BT.709 colour
    const char* pixFmt = "yuv420p";
};

KindPicture kindPicture(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd: return {Pixels::videoCD, false, false, false, false, "yuv420p"};
    case DiscFormat::dvd: return {Pixels::dvd, true, false, false, false, "yuv420p"};
    case DiscFormat::hdDVD:
    case DiscFormat::bluray: return {Pixels::square, false, true, true, true, "yuv420p"};
    case DiscFormat::uhdBluray: return {Pixels::square, false, false, false, true, "p010le"};
    }
    return {};
}

// Called with the effective standard, which is never film off the Blu-ray family.
std::string sampleAspect(Pixels pixels, TVStandard standard, bool wide) {
    bool pal = standard == TVStandard::pal;
    switch (pixels) {
    case Pixels::videoCD: return pal ? "12/11" : "10/11";
    case Pixels::dvd:
        if (wide) return pal ? "64/45" : "32/27";
        return pal ? "16/15" : "8/9";
    case Pixels::square: return "1/1";
    }
    return "1/1";
}

} // namespace

std::vector<std::string> Target::colourTags() const {
    std::string primaries = hd ? "bt709" : pal ? "bt470bg" : "smpte170m";
    std::string transfer = hd ? "bt709" : "smpte170m";
    return {"-color_primaries", primaries, "-color_trc", transfer, "-colorspace", primaries, "-color_range", "tv"};
}

std::string Target::colour(const MediaInfo* source) const {
    // ffmpeg 5.1's scaler has no out_primaries or out_transfer; the stream's colour tags carry them.
    std::string text = ":in_range=auto:out_range=tv:out_color_matrix=" + std::string(hd ? "bt709" : "bt601");
    if (source && (!source->colourSpace || source->colourSpace->empty() || *source->colourSpace == "unknown"))
        text += ":in_color_matrix=" + std::string(source->height < 720 ? "bt601" : "bt709");
    return text;
}

std::string Target::toDisc(const MediaInfo* source, bool forceRate) const {
    std::string scale = "scale=" + std::to_string(width) + ":" + std::to_string(height) + ":flags=lanczos" +
                        colour(source) + ",setsar=" + sar;
    if (forceRate) scale += ",fps=" + (weave ? fieldRate : rate);
    // Frames at the field rate; the interleave then halves the rate to the target's.
    if (weave) return scale + ",format=" + pixFmt + ",tinterlace=mode=interleave_top:flags=cvlpf,setfield=tff";
    scale += ",format=" + pixFmt;
    if (interlaced) scale += ",setfield=tff";
    return scale;
}

std::string Target::rateStep() const { return "fps=" + (weave ? fieldRate : rate) + ","; }

Target target(const Project& project) {
    // A DVD or Video CD whose stored standard is film plays as NTSC: its picture choice says so.
    PictureChoice choice = project.pictureChoice();
    TVStandard standard = choice.standard;
    DiscFormat format = project.format;
    const KindPicture kind = kindPicture(format);
    bool wide = kind.hd || (kind.followsAspect && project.aspect == AspectRatio::wide);
    FrameSize frame = format.frameSize(standard);
    Rate rate = standardRate(standard);

    Target t;
    t.width = frame.w;
    t.height = frame.h;
    t.displayWidth = int(std::lround(format.designSize(standard, wide).width));
    t.rate = rate.text();
    t.fps = rate.fps();
    t.sar = sampleAspect(kind.pixels, standard, wide);
    t.interlaced = kind.fields && standard != TVStandard::film && !choice.progressive;
    t.hd = kind.hd;
    t.pal = standard == TVStandard::pal;
    t.pixFmt = kind.pixFmt;
    t.psf = t.interlaced && project.hdCodec == HDCodec::h264;
    return t;
}

Target target720(const Project& project) {
    TVStandard standard = project.pictureChoice().standard;
    Rate base = standardRate(standard);
    Rate rate{base.num * 2, base.den};

    Target t;
    t.width = 1280;
    t.height = 720;
    t.displayWidth = 1280;
    t.rate = rate.text();
    t.fps = rate.fps();
    t.sar = "1/1";
    t.hd = true;
    t.pal = standard == TVStandard::pal;
    t.pixFmt = "yuv420p";
    return t;
}

bool doubleRate(const MediaItem& item, const Project& project) {
    if (item.kind != MediaKind::video) return false;
    if (!kindPicture(project.format).doubleRate) return false;
    if (project.standard == TVStandard::film || item.info.interlaced) return false;
    return std::fabs(item.info.fps - 2 * standardRate(project.standard).fps()) < 0.1;
}

Target target(const Project& project, const MediaItem& item) {
    Target standard = target(project);
    if (!doubleRate(item, project)) return standard;

    HDPicture picture = item.hdPicture.value_or(item.info.height >= 1 && item.info.height <= 720 ? HDPicture::p720
                                                                                                 : HDPicture::i1080);
    if (picture == HDPicture::p720) return target720(project);

    // 1080 lines as fields: two progressive frames at twice the rate become one interlaced frame.
    Rate base = standardRate(project.standard);
    standard.interlaced = true;
    standard.weave = true;
    standard.psf = false;
    standard.fieldRate = Rate{base.num * 2, base.den}.text();
    return standard;
}

int rateCode(const Target& target) {
    auto near = [&](double fps) { return std::fabs(target.fps - fps) < 0.1; };
    if (near(50)) return 6;
    if (near(59.94)) return 7;
    if (near(25)) return 3;
    if (near(23.976)) return 1;
    return 4;
}

} // namespace tamber::Encoder
