#pragma once
// The disc settings of a project and every fixed table hanging off them: frame and menu design
// sizes, sound rate, multiplex ceilings, the disc sizes offered with their capacities, and the
// texts that name a disc's picture and codec. The raw strings are what the project file stores.
#include "model/Geometry.h"
#include "model/RawEnum.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tamber {

struct DiscFormat;

// The frame in pixels that a disc kind encodes.
struct FrameSize {
    int w = 0, h = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

struct TVStandard {
    TAMBER_RAW_ENUM(TVStandard, pal, ntsc, film)
    // Exact rates: 25, 30000/1001 and 24000/1001.
    double fps() const;
    // "PAL (25 fps)", "NTSC (29.97 fps)", "Film (23.976 fps)".
    std::string_view label() const;
    bool hasProgressiveChoice(DiscFormat on) const;
    // Mode text, " · ", standard label: "576i · PAL (25 fps)".
    std::string picture(DiscFormat on) const;
    std::string picture(DiscFormat on, bool progressive) const;
    // The mode alone: "1080i50".
    std::string pictureShort(DiscFormat on, bool progressive) const;
};

struct AspectRatio {
    TAMBER_RAW_ENUM(AspectRatio, wide, standard)
    std::string_view label() const; // "16:9 Widescreen", "4:3 Standard"
};

struct DiscSize {
    TAMBER_RAW_ENUM(DiscSize, cd74, cd80, dvd5, dvd9, bd25, bd50, bd66, bd100)
    std::string_view label() const;
    std::int64_t bytes() const; // usable capacity
};

struct HDCodec {
    TAMBER_RAW_ENUM(HDCodec, h264, mpeg2)
    std::string_view label() const; // "H.264 (best quality)", "MPEG-2 (strictest compatibility)"
};

struct AudioChoice {
    TAMBER_RAW_ENUM(AudioChoice, ac3, lpcm)
    std::string_view label() const; // "AC-3", "Uncompressed PCM"
};

// A single video's picture form on an HD disc: 1280×720 progressive, or 1920×1080 as fields.
struct HDPicture {
    TAMBER_RAW_ENUM(HDPicture, p720, i1080)
};

struct DiscFormat {
    TAMBER_RAW_ENUM(DiscFormat, vcd, dvd, hdDVD, bluray, uhdBluray)
    // "Video CD", "SD DVD", "HD DVD", "HD Blu-ray", "4K Blu-ray".
    std::string_view label() const;
    // hdDVD, bluray and uhdBluray: the kinds built as a Blu-ray structure.
    bool isBluray() const;
    FrameSize frameSize(TVStandard standard) const;
    // The coordinate space menus are designed in.
    Size designSize(TVStandard standard, bool wide) const;
    std::int64_t audioRate() const;              // bit/s
    std::int64_t maxMuxRate(DiscSize size) const; // bit/s
    // The sizes offered for the kind; a new project takes the first.
    std::vector<DiscSize> sizes() const;
    std::string videoCodecName(HDCodec codec, TVStandard standard, bool progressive) const;
};

// One picture mode a picker offers; never stored in the project file.
struct PictureChoice {
    TVStandard standard;
    bool progressive = false;

    static std::vector<PictureChoice> choices(DiscFormat format);
    friend bool operator==(const PictureChoice&, const PictureChoice&) = default;
};

} // namespace tamber
