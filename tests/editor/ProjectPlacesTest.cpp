// Where a project lives: opening a project first puts back the last good disc a killed build
// left set aside.
#include "editor/AppModelTestSupport.h"

#include "model/ProjectFile.h"

namespace tamber::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EditorTest, OpeningPutsBackTheDiscAKilledBuildSetAside) {
    const fs::path file = create("Trip");
    ASSERT_TRUE(model->close());
    const fs::path build = file.parent_path() / "Build";
    put(build / ".Trip.previous" / "VIDEO_TS" / "VTS_01_1.VOB", "the last good title");
    put(build / ".Trip.iso.previous", "the last good image");
    put(build / "Trip" / "VIDEO_TS" / "VTS_01_1.VOB", "half a title");

    model->open(file);
    EXPECT_EQ(readFile(build / "Trip" / "VIDEO_TS" / "VTS_01_1.VOB"), "the last good title");
    EXPECT_EQ(readFile(build / "Trip.iso"), "the last good image");
    EXPECT_FALSE(fs::exists(build / ".Trip.previous"));
    EXPECT_FALSE(fs::exists(build / ".Trip.iso.previous"));
}

} // namespace
} // namespace tamber::test
