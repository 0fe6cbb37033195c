// A media item's thumbnail: a video's frame kept under stamp@tenths#size, a slideshow's first slide.
#include "media/ImageCache.h"
#include "media/MediaThumbnail.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QImage>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

namespace tamber {
namespace {

TEST(MediaThumbnailTest, KeyNamesFileTimeAndSize) {
    MediaItem item;
    // No file is made at this path, so the key begins with the bare path where a file's stamp
    // would stand.
    item.path = "/clips/a.mp4";
    struct Case {
        double duration;
        std::string key;
    };
    // The grab time in tenths of a second grows with the length but stays within bounds: 7.3 s
    // gives 18, which fits a quarter of the length, 60 s gives 50 and not 150, and 0 still gives
    // 2.
    const Case cases[] = {{7.3, "/clips/a.mp4@18#200"}, {60, "/clips/a.mp4@50#200"}, {0, "/clips/a.mp4@2#200"}};
    for (const auto& c : cases) {
        item.info.duration = c.duration;
        EXPECT_EQ(thumbnailKey(item, 200), c.key);
    }
}

TEST(MediaThumbnailTest, VideoFrameIsGrabbedOnceAndSlideshowShowsItsFirstSlide) {
    if (!test::haveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    test::TempDir dir;
    const auto clip = dir / "clip.mp4";
    ASSERT_EQ(test::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-pix_fmt",
                         "yuv420p", clip.string()})
                  .status,
              0);
    MediaItem video;
    video.path = clip.string();
    // Set by hand, because the grab time in the key comes from this field.
    video.info.duration = 2;
    const QImage frame = mediaThumbnail(video, 200);
    ASSERT_FALSE(frame.isNull());
    EXPECT_LE(frame.width(), 200);
    EXPECT_FALSE(ImageCache::shared().find(thumbnailKey(video, 200)).isNull());

    // The same file name with other pictures in it, as when a video is exported again while the
    // editor runs: the new frame is shown, not the one kept for the old file.
    ASSERT_EQ(test::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=320x240:rate=25:duration=3",
                         "-pix_fmt", "yuv420p", clip.string()})
                  .status,
              0);
    // Moving the time on by 5 seconds makes the stamp differ even if both files were written
    // within one clock tick. The item's duration stays 2, so the time part of the key cannot tell
    // them apart.
    std::filesystem::last_write_time(clip, std::filesystem::last_write_time(clip) + std::chrono::seconds(5));
    const QImage replaced = mediaThumbnail(video, 200);
    ASSERT_FALSE(replaced.isNull());
    const QColor middle = replaced.pixelColor(replaced.width() / 2, replaced.height() / 2);
    // Bounds and not exact values, as video coding shifts colours a little.
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);

    QImage slide(64, 32, QImage::Format_RGB32);
    slide.fill(Qt::red);
    ASSERT_TRUE(slide.save(QString::fromStdString((dir / "slide.png").string())));
    MediaItem show;
    // The show has no path of its own; its picture must come from the first slide.
    show.kind = MediaKind::slideshow;
    show.slideshow = Slideshow{};
    show.slideshow->slides.push_back(Slide{});
    show.slideshow->slides.back().path = (dir / "slide.png").string();
    const QImage first = mediaThumbnail(show, 200);
    ASSERT_FALSE(first.isNull());
    // PNG keeps pixels exactly, so the red can be compared as it is.
    EXPECT_EQ(first.pixelColor(1, 1), QColor(Qt::red));

    MediaItem missing;
    missing.path = (dir / "gone.mp4").string();
    EXPECT_TRUE(mediaThumbnail(missing, 200).isNull());
}

} // namespace
} // namespace tamber
