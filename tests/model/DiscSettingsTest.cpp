/*
 * Checks the fixed tables behind the disc settings: raw names, labels, frame and design sizes,
 * rates, capacities and codec names. Most tests list the expected rows and run the same few calls
 * on each one. The last test goes through Project, where the stored standard, scan and disc size
 * are combined with the format, and a setting the format doesn't offer gives way to one it does.
 */
#include "model/DiscSettings.h"
#include "model/Project.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(DiscSettings, RawValuesRoundTripAndRejectOthers) {
    EXPECT_EQ(DiscFormat::fromRawValue("uhdBluray"), DiscFormat(DiscFormat::uhdBluray));
    // Raw names are matched by case, so "DVD" is not "dvd". An unknown or empty name gives an
    // empty result, not a default.
    EXPECT_FALSE(DiscFormat::fromRawValue("DVD"));
    EXPECT_FALSE(DiscFormat::fromRawValue(""));
    // Runs over allCases, so a case added there is checked without a change to this loop.
    for (DiscFormat f : DiscFormat::allCases()) EXPECT_EQ(DiscFormat::fromRawValue(f.rawValue()), f);
    std::vector<std::string_view> sizes;
    for (DiscSize s : DiscSize::allCases()) sizes.push_back(s.rawValue());
    // Compares the complete list, so both a new size and a changed order fail here.
    EXPECT_EQ(sizes, (std::vector<std::string_view>{"cd74", "cd80", "dvd5", "dvd9", "bd25", "bd50", "bd66", "bd100"}));
    EXPECT_EQ(HDPicture(HDPicture::i1080).rawValue(), "i1080");
}

// Film shares the NTSC frame size on the two standard-definition formats. isBluray is true for HD
// DVD as well, although its disc sizes are those of a DVD, so the flag can't be used to tell which
// disc is burned.
TEST(DiscSettings, PerFormatTable) {
    struct Row {
        DiscFormat format;
        const char* label;
        bool bluray;
        FrameSize pal, ntsc, film;
        std::int64_t audioRate;
        std::vector<DiscSize> sizes;
    } rows[] = {
        {DiscFormat::vcd, "Video CD", false, {352, 288}, {352, 240}, {352, 240}, 224'000, {DiscSize::cd74, DiscSize::cd80}},
        {DiscFormat::dvd, "SD DVD", false, {720, 576}, {720, 480}, {720, 480}, 192'000, {DiscSize::dvd5, DiscSize::dvd9}},
        {DiscFormat::hdDVD, "HD DVD", true, {1920, 1080}, {1920, 1080}, {1920, 1080}, 448'000, {DiscSize::dvd5, DiscSize::dvd9}},
        {DiscFormat::bluray, "HD Blu-ray", true, {1920, 1080}, {1920, 1080}, {1920, 1080}, 448'000, {DiscSize::bd25, DiscSize::bd50}},
        {DiscFormat::uhdBluray, "4K Blu-ray", true, {3840, 2160}, {3840, 2160}, {3840, 2160}, 448'000,
         {DiscSize::bd50, DiscSize::bd66, DiscSize::bd100}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(r.format.label(), r.label);
        EXPECT_EQ(r.format.isBluray(), r.bluray);
        EXPECT_EQ(r.format.frameSize(TVStandard::pal), r.pal);
        EXPECT_EQ(r.format.frameSize(TVStandard::ntsc), r.ntsc);
        EXPECT_EQ(r.format.frameSize(TVStandard::film), r.film);
        EXPECT_EQ(r.format.audioRate(), r.audioRate);
        EXPECT_EQ(r.format.sizes(), r.sizes);
    }
}

// On VCD and DVD the design keeps the height of the video frame and takes its width from the shape
// of the screen. 576 lines give 576 × 16 / 9 = 1024 wide or 576 × 4 / 3 = 768. Where the result is
// not whole, the table holds the nearest even number: 853.3 becomes 854 and 426.7 becomes 426. The
// HD and 4K rows equal the video frame, also when wide is false.
TEST(DiscSettings, DesignSizes) {
    struct Row {
        DiscFormat format;
        TVStandard standard;
        bool wide;
        Size size;
    } rows[] = {
        {DiscFormat::dvd, TVStandard::pal, true, {1024, 576}},   {DiscFormat::dvd, TVStandard::pal, false, {768, 576}},
        {DiscFormat::dvd, TVStandard::ntsc, true, {854, 480}},   {DiscFormat::dvd, TVStandard::ntsc, false, {640, 480}},
        {DiscFormat::dvd, TVStandard::film, true, {854, 480}},   {DiscFormat::vcd, TVStandard::pal, true, {512, 288}},
        {DiscFormat::vcd, TVStandard::pal, false, {384, 288}},   {DiscFormat::vcd, TVStandard::ntsc, true, {426, 240}},
        {DiscFormat::vcd, TVStandard::ntsc, false, {320, 240}},  {DiscFormat::bluray, TVStandard::pal, false, {1920, 1080}},
        {DiscFormat::bluray, TVStandard::ntsc, true, {1920, 1080}}, {DiscFormat::hdDVD, TVStandard::film, false, {1920, 1080}},
        {DiscFormat::uhdBluray, TVStandard::pal, false, {3840, 2160}},
    };
    for (const Row& r : rows) {
        // Names the row in the message of a failure, since the loop checks them all on one line.
        SCOPED_TRACE(std::string(r.format.rawValue()) + " " + std::string(r.standard.rawValue()) + (r.wide ? " wide" : ""));
        EXPECT_EQ(r.format.designSize(r.standard, r.wide), r.size);
    }
}

// The disc size changes the rate only for 4K Blu-ray, which climbs from 82 to 108 and 128 million
// bits per second. A size that doesn't belong to that format, such as dvd5, gets the lowest of the
// three.
TEST(DiscSettings, MuxRatesAndCapacities) {
    EXPECT_EQ(DiscFormat(DiscFormat::vcd).maxMuxRate(DiscSize::cd74), 1'411'200);
    EXPECT_EQ(DiscFormat(DiscFormat::dvd).maxMuxRate(DiscSize::bd100), 10'080'000); // size ignored
    EXPECT_EQ(DiscFormat(DiscFormat::hdDVD).maxMuxRate(DiscSize::dvd9), 18'000'000);
    EXPECT_EQ(DiscFormat(DiscFormat::bluray).maxMuxRate(DiscSize::bd50), 48'000'000);
    EXPECT_EQ(DiscFormat(DiscFormat::uhdBluray).maxMuxRate(DiscSize::bd50), 82'000'000);
    EXPECT_EQ(DiscFormat(DiscFormat::uhdBluray).maxMuxRate(DiscSize::dvd5), 82'000'000);
    EXPECT_EQ(DiscFormat(DiscFormat::uhdBluray).maxMuxRate(DiscSize::bd66), 108'000'000);
    EXPECT_EQ(DiscFormat(DiscFormat::uhdBluray).maxMuxRate(DiscSize::bd100), 128'000'000);

    // The gigabytes in the DVD labels are decimal, 4.7 GB being about 4.7 thousand million bytes.
    // The byte counts for CDs are larger than the megabytes in their labels, so a label must not
    // be used to work out the space.
    struct Row {
        DiscSize size;
        const char* label;
        std::int64_t bytes;
    } rows[] = {
        {DiscSize::cd74, "CD 650 MB (74 min)", 773'892'000}, {DiscSize::cd80, "CD 700 MB (80 min)", 836'640'000},
        {DiscSize::dvd5, "DVD-5 (4.7 GB)", 4'700'372'992},   {DiscSize::dvd9, "DVD-9 (8.5 GB)", 8'543'666'176},
        {DiscSize::bd25, "BD-25", 25'025'314'816},           {DiscSize::bd50, "BD-50", 50'050'629'632},
        {DiscSize::bd66, "BD-66", 65'970'696'192},           {DiscSize::bd100, "BD-100", 100'103'356'416},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.size.label(), r.label);
        EXPECT_EQ(r.size.bytes(), r.bytes) << r.label;
    }
}

TEST(DiscSettings, Labels) {
    EXPECT_EQ(AspectRatio(AspectRatio::wide).label(), "16:9 Widescreen");
    EXPECT_EQ(AspectRatio(AspectRatio::standard).label(), "4:3 Standard");
    EXPECT_EQ(AudioChoice(AudioChoice::ac3).label(), "AC-3");
    EXPECT_EQ(AudioChoice(AudioChoice::lpcm).label(), "Uncompressed PCM");
    EXPECT_EQ(HDCodec(HDCodec::h264).label(), "H.264 (best quality)");
    EXPECT_EQ(HDCodec(HDCodec::mpeg2).label(), "MPEG-2 (strictest compatibility)");
    // The rates are the exact fractions, not the rounded 29.97 and 23.976 that the labels show;
    // over a long video the difference would add up.
    EXPECT_DOUBLE_EQ(TVStandard(TVStandard::ntsc).fps(), 30000.0 / 1001.0);
    EXPECT_DOUBLE_EQ(TVStandard(TVStandard::film).fps(), 24000.0 / 1001.0);
    EXPECT_DOUBLE_EQ(TVStandard(TVStandard::pal).fps(), 25.0);
}

// The label starts with the number of lines and p or i. HD and 4K add the rate, which counts
// fields when interlaced: 25 frames give i50 and 29.97 give i59.94. The progressive flag matters
// only where there is a choice: DVD stays 480i with it set, and 4K stays 2160p without it.
TEST(DiscSettings, PictureLabels) {
    struct Row {
        DiscFormat format;
        TVStandard standard;
        bool progressive;
        const char* label;
    } rows[] = {
        {DiscFormat::vcd, TVStandard::pal, false, "288p · PAL (25 fps)"},
        {DiscFormat::vcd, TVStandard::film, false, "240p · Film (23.976 fps)"},
        {DiscFormat::dvd, TVStandard::ntsc, true, "480i · NTSC (29.97 fps)"},
        {DiscFormat::hdDVD, TVStandard::pal, false, "1080i50 · PAL (25 fps)"},
        {DiscFormat::bluray, TVStandard::pal, true, "1080p25 · PAL (25 fps)"},
        {DiscFormat::bluray, TVStandard::ntsc, true, "1080p29.97 · NTSC (29.97 fps)"},
        {DiscFormat::bluray, TVStandard::ntsc, false, "1080i59.94 · NTSC (29.97 fps)"},
        {DiscFormat::bluray, TVStandard::film, true, "1080p23.976 · Film (23.976 fps)"},
        {DiscFormat::uhdBluray, TVStandard::pal, true, "2160p25 · PAL (25 fps)"},
        {DiscFormat::uhdBluray, TVStandard::ntsc, false, "2160p29.97 · NTSC (29.97 fps)"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.standard.picture(r.format, r.progressive), r.label);
        // The short form is the long label up to its first space: "1080i50 · PAL (25 fps)" gives
        // "1080i50".
        EXPECT_EQ(r.standard.pictureShort(r.format, r.progressive),
                  std::string(r.label).substr(0, std::string(r.label).find(' ')));
    }
    EXPECT_EQ(TVStandard(TVStandard::pal).picture(DiscFormat::dvd), "576i · PAL (25 fps)");
}

TEST(DiscSettings, ProgressiveChoicesAndCodecNames) {
    using PC = PictureChoice;
    // DVD offers no film entry, and its two standards appear once each.
    EXPECT_EQ(PC::choices(DiscFormat::dvd), (std::vector<PC>{{TVStandard::pal, false}, {TVStandard::ntsc, false}}));
    // PAL and NTSC come in both scans on Blu-ray, but film comes once, with the flag false,
    // although its picture is progressive. The flag means that the user chose progressive, not
    // that the picture is.
    EXPECT_EQ(PC::choices(DiscFormat::bluray),
              (std::vector<PC>{{TVStandard::pal, false},
                               {TVStandard::pal, true},
                               {TVStandard::ntsc, false},
                               {TVStandard::ntsc, true},
                               {TVStandard::film, false}}));
    EXPECT_EQ(PC::choices(DiscFormat::uhdBluray),
              (std::vector<PC>{{TVStandard::pal, false}, {TVStandard::ntsc, false}, {TVStandard::film, false}}));
    EXPECT_FALSE(TVStandard(TVStandard::film).hasProgressiveChoice(DiscFormat::bluray));
    EXPECT_FALSE(TVStandard(TVStandard::pal).hasProgressiveChoice(DiscFormat::uhdBluray));
    EXPECT_TRUE(TVStandard(TVStandard::ntsc).hasProgressiveChoice(DiscFormat::hdDVD));

    // The codec setting counts only for HD DVD and Blu-ray. VCD, DVD and 4K each have one codec,
    // so the 4K row asks for MPEG-2 and still gets HEVC. The "PsF" note belongs to H.264 at
    // 1080i50; the MPEG-2 row with the same picture has none.
    struct Row {
        DiscFormat format;
        HDCodec codec;
        TVStandard standard;
        bool progressive;
        const char* name;
    } rows[] = {
        {DiscFormat::vcd, HDCodec::h264, TVStandard::pal, false, "MPEG-1"},
        {DiscFormat::dvd, HDCodec::h264, TVStandard::pal, false, "MPEG-2"},
        {DiscFormat::uhdBluray, HDCodec::mpeg2, TVStandard::ntsc, true, "HEVC Main 10"},
        {DiscFormat::bluray, HDCodec::h264, TVStandard::pal, false, "H.264 High (1080i50, PsF)"},
        {DiscFormat::bluray, HDCodec::h264, TVStandard::film, false, "H.264 High (1080p23.976)"},
        {DiscFormat::bluray, HDCodec::mpeg2, TVStandard::ntsc, true, "MPEG-2 (1080p29.97)"},
        {DiscFormat::hdDVD, HDCodec::h264, TVStandard::ntsc, true, "H.264 High (1080p29.97)"},
        {DiscFormat::hdDVD, HDCodec::mpeg2, TVStandard::pal, false, "MPEG-2 (1080i50)"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.format.videoCodecName(r.codec, r.standard, r.progressive), r.name);
}

// One project is changed step by step, so each check depends on the assignments before it.
TEST(DiscSettings, ProjectViewOfTheTables) {
    Project p;
    p.format = DiscFormat::dvd;
    p.standard = TVStandard::film;
    // DVD has no film choice, so a project set to film shows the NTSC entry, which shares its
    // frame size.
    EXPECT_EQ(p.pictureChoice(), (PictureChoice{TVStandard::ntsc, false}));
    p.format = DiscFormat::bluray;
    p.hdProgressive = true;
    // hdProgressive is true, but film has no such choice and the answer says false, so that it
    // matches an entry in the list of choices.
    EXPECT_EQ(p.pictureChoice(), (PictureChoice{TVStandard::film, false}));
    p.standard = TVStandard::pal;
    // The stored flag was not cleared while film was set, so it counts again as soon as the
    // standard offers both scans.
    EXPECT_EQ(p.pictureChoice(), (PictureChoice{TVStandard::pal, true}));
    EXPECT_EQ(p.pictureShort(), "1080p25");

    // The shape of the screen halves the limit on DVD only, from 36 to 18. VCD keeps 36 when wide,
    // and the HD and 4K formats have 32.
    struct Row {
        DiscFormat format;
        AspectRatio aspect;
        int buttons;
    } rows[] = {{DiscFormat::dvd, AspectRatio::standard, 36}, {DiscFormat::dvd, AspectRatio::wide, 18},
                {DiscFormat::vcd, AspectRatio::wide, 36},     {DiscFormat::bluray, AspectRatio::standard, 32},
                {DiscFormat::hdDVD, AspectRatio::wide, 32},   {DiscFormat::uhdBluray, AspectRatio::wide, 32}};
    for (const Row& r : rows) {
        p.format = r.format;
        p.aspect = r.aspect;
        EXPECT_EQ(p.maxButtons(), r.buttons);
    }
    p.format = DiscFormat::uhdBluray;
    p.discSize = DiscSize::bd66;
    // The project passes its own disc size on to the table: bd66 gives the middle one of the three
    // 4K rates.
    EXPECT_EQ(p.muxRate(), 108'000'000);
}
