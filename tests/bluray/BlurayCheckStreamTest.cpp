// The stream test of the Blu-ray check reads a clip in chunks of a few megabytes: a clip longer
// than one chunk is counted across the chunks as if read whole.
#include "HDClip.h"
#include "bluray/BDClipInfo.h"
#include "bluray/BlurayCheck.h"
#include "encode/BuildContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> checked(const fs::path& bdmv) {
    BuildContext ctx(Project{}, bdmv.parent_path() / "Work", bdmv.parent_path(), [](const std::string&) {},
                     [](const std::string&, double) {});
    DiscCheck::Report report;
    DiscCheck::bluray(bdmv, report, ctx);
    return report.problems;
}

// The least navigation, and the information of a clip of that many packets with its backup.
void navigation(const fs::path& bdmv, std::size_t packets) {
    test::putEmptyNavigation(bdmv);
    M2TSInfo info;
    info.packets = std::int64_t(packets);
    const Bytes clip = BDFiles::clipInfo(info, {}, 0, 0, 48'000'000, false);
    for (const fs::path& where : {bdmv / "CLIPINF", bdmv / "BACKUP" / "CLIPINF"}) {
        fs::create_directories(where);
        test::writeFile(where / "00001.clpi", std::string(clip.begin(), clip.end()));
    }
    fs::create_directories(bdmv / "STREAM");
}

} // namespace

TEST(BlurayCheckStream, PacketsCountedAcrossChunks) {
    test::TempDir dir;
    const fs::path bdmv = dir / "BDMV";
    constexpr std::size_t packet = 192;
    struct Case {
        std::size_t packets;
        std::vector<std::size_t> outOfStep;
        std::size_t extra;  // bytes after the last whole packet
        std::vector<std::string> problems;
    };
    // 32768 packets make one chunk of the check.
    const std::vector<Case> cases{
        {40000, {}, 0, {}},
        {40000, {0, 32767, 32768, 39999}, 0, {"STREAM/00001.m2ts has 4 packets out of step."}},
        {32768 * 2, {65535}, 0, {"STREAM/00001.m2ts has 1 packets out of step."}},
        {32768, {}, 100,
         {"STREAM/00001.m2ts does not end on a whole 6144-byte unit.", "STREAM/00001.m2ts has 1 packets out of step."}},
    };
    for (const Case& c : cases) {
        std::string bytes(c.packets * packet + c.extra, '\0');
        for (std::size_t p = 0; p < c.packets; ++p) bytes[p * packet + 4] = 0x47;
        for (std::size_t p : c.outOfStep) bytes[p * packet + 4] = 0x46;
        navigation(bdmv, c.packets);
        test::writeFile(bdmv / "STREAM" / "00001.m2ts", bytes);
        EXPECT_EQ(checked(bdmv), c.problems) << c.packets << " packets";
    }
}
