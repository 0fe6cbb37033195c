// Pointing a title at another file: what goes past the new end, and the name that follows the file.
#include "model/Media.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

// The chapters lie at 0, 1200, 2760 and 3000 seconds and the out point at 3480. The name equals
// the file name without its extension, which is what lets it follow a new file.
MediaItem holiday() {
    MediaItem item;
    item.name = "Holiday";
    item.path = "/films/Holiday.mov";
    item.info.duration = 3600;
    for (double minutes : {0, 20, 46, 50}) item.chapters.push_back(Chapter{UUID::random(), minutes * 60, ""});
    item.inPoint = 300;
    item.outPoint = 58 * 60;
    item.endAction = PlayTarget::stop();
    return item;
}

MediaInfo lasting(double seconds) {
    MediaInfo info;
    info.duration = seconds;
    info.width = 1920;
    return info;
}

TEST(ReplacingFile, SixtyMinutesByFortyFive) {
    const MediaItem old = holiday();
    // The new length is 2700 seconds, so the chapters at 2760 and 3000 go and the out point at
    // 3480 is cleared. The id must stay, or links to the title would break.
    const MediaItem item = old.replacingFile("/films/Holiday-final.mp4", lasting(45 * 60));
    EXPECT_EQ(item.id, old.id);
    EXPECT_EQ(item.name, "Holiday-final");
    EXPECT_EQ(item.path, "/films/Holiday-final.mp4");
    EXPECT_EQ(item.info, lasting(45 * 60));
    ASSERT_EQ(item.chapters.size(), 2u);
    EXPECT_EQ(item.chapters[0], old.chapters[0]);
    EXPECT_EQ(item.chapters[1], old.chapters[1]);
    EXPECT_EQ(item.inPoint, 300.0);
    EXPECT_FALSE(item.outPoint);
    EXPECT_EQ(item.endAction, PlayTarget::stop());
}

TEST(ReplacingFile, AUserNameStays) {
    MediaItem old = holiday();
    // This no longer matches the old file's name, so it counts as the user's own.
    old.name = "Our Trip";
    EXPECT_EQ(old.replacingFile("/films/Holiday-final.mp4", lasting(100)).name, "Our Trip");
}

TEST(ReplacingFile, Edges) {
    struct Case {
        const char* title;
        double inPoint, outPoint, chapter, length;
        bool keepsIn, keepsOut, keepsChapter;
    };
    // In points and chapters must lie more than a second before the new end d: at 100 seconds, 99
    // goes and 98.9 stays. An out point has to lie before d itself, so 100 goes and 99.99 stays.
    const Case cases[] = {
        {"in and chapter at d - 1, out at d", 99, 100, 99, 100, false, false, false},
        {"just inside", 98.9, 99.9, 98.9, 100, true, true, true},
        {"out past d", 10, 100.1, 10, 100, true, false, true},
        {"out just before d", 10, 99.99, 10, 100, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        MediaItem old = holiday();
        old.inPoint = c.inPoint;
        old.outPoint = c.outPoint;
        old.chapters = {Chapter{UUID::random(), c.chapter, "Mark"}};
        const MediaItem item = old.replacingFile("/films/Other.mp4", lasting(c.length));
        EXPECT_EQ(item.inPoint.has_value(), c.keepsIn);
        EXPECT_EQ(item.outPoint.has_value(), c.keepsOut);
        EXPECT_EQ(item.chapters.size(), c.keepsChapter ? 1u : 0u);
    }
}

} // namespace
} // namespace tamber
