// What is on the disc is decided once: the titles the plan counts (and the capacity meter and
// the build sheet show through it), the plan the build logs, the titles the finished disc holds
// and the titles its report lists all agree, on a project whose media include items nothing on
// the disc leads to.
#include "app/CommandLineSupport.h"
#include "app/DiscMediaSupport.h"
#include "model/ProjectFile.h"
#include "pipeline/BitratePlan.h"

#include <gtest/gtest.h>

#include <locale>
#include <regex>
#include <set>
#include <sstream>

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const std::vector<MediaItem>& media) {
    std::vector<std::string> out;
    for (const MediaItem& item : media) out.push_back(item.name);
    return out;
}

// Seconds of each title ("h:mm:ss.ff" or "m:ss.ff"), as a reader lists them in order.
std::vector<double> lengths(const std::string& text, const std::regex& title) {
    std::vector<double> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), title); it != std::sregex_iterator(); ++it) {
        double seconds = 0;
        std::stringstream parts((*it)[1].str());
        parts.imbue(std::locale::classic());
        for (std::string part; std::getline(parts, part, ':');) {
            std::istringstream number(part);
            number.imbue(std::locale::classic());
            double value = 0;
            number >> value;
            seconds = seconds * 60 + value;
        }
        out.push_back(seconds);
    }
    return out;
}

// Each length within half a second of the expected one.
void expectLengths(const std::vector<double>& got, const std::vector<double>& expected, const std::string& text) {
    ASSERT_EQ(got.size(), expected.size()) << text;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 0.5) << "title " << i + 1 << "\n" << text;
}

} // namespace

TEST(DiscContents, PlanBuildDiscAndReportAgreeOnTheTitles) {
    if (!test::haveTool("ffmpeg") || !test::haveTool("ffprobe") || !test::haveTool("lsdvd"))
        GTEST_SKIP() << "ffmpeg, ffprobe or lsdvd missing";
    test::TempDir dir;
    const fs::path folder = dir / "Mixed";
    fs::create_directories(folder / "Assets");

    // A plays from the menu and goes on to B; E is shown in a preview; C and D (most of the
    // media's length) nothing leads to.
    const std::vector<std::pair<std::string, int>> clips = {{"A", 4}, {"C", 40}, {"B", 3}, {"D", 30}, {"E", 2}};
    Project p = Project::newProject("Mixed", DiscFormat::dvd, TVStandard::pal, false);
    for (const auto& [name, seconds] : clips) {
        const fs::path file = folder / "Assets" / (name + ".mp4");
        std::string why;
        ASSERT_TRUE(makeClip(file, seconds, &why, "320x240")) << why;
        p.media.push_back(video(name, file));
    }
    const UUID a = p.media[0].id, b = p.media[2].id, e = p.media[4].id;
    p.media[0].endAction = PlayTarget::media(b);
    DiscMenu menu;
    menu.name = "Main";
    MenuElement shape;
    shape.kind = ElementKind::shape({0.2, 0.3, 0.6, 1}, 0);
    shape.frame = {100, 100, 300, 80};
    menu.elements.push_back(shape);
    MenuButton play;
    play.name = "Play";
    play.elementIDs = {shape.id};
    play.target = PlayTarget::media(a);
    menu.buttons.push_back(play);
    MenuElement preview;
    preview.kind = ElementKind::preview(e, 1, false);
    preview.frame = {450, 100, 200, 120};
    menu.elements.push_back(preview);
    p.menus.push_back(menu);
    p.firstPlay = PlayTarget::firstMenu();
    const fs::path file = folder / "Mixed.tamber";
    ProjectFile::write(p, file);

    // The one rule: the disc's copy of the project.
    EXPECT_EQ(names(p.forDisc().media), (std::vector<std::string>{"A", "B", "E"}));
    EXPECT_EQ(names(p.unusedMedia()), (std::vector<std::string>{"C", "D"}));

    // The plan the editor keeps (its capacity meter, the media list's shares and the build
    // sheet's estimate all read it) counts those titles and no others.
    const auto plan = BitratePlan::current(p);
    std::set<UUID> planned;
    for (const auto& [id, bytes] : plan->bytes) planned.insert(id);
    EXPECT_EQ(planned, (std::set<UUID>{a, b, e}));
    EXPECT_TRUE(plan->summary.starts_with("1 min of video at ")) << plan->summary;

    // The build logs the same titles' plan and puts exactly them on the disc.
    const auto built = runTamber({"--build", file.string()});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const std::string logged = valueOf(built.out, "Plan: ");
    EXPECT_TRUE(logged.starts_with("1 min of video at ")) << built.out;
    const fs::path disc = valueOf(built.out, "folder: ");
    const auto listing = test::run({"lsdvd", disc.string()});
    ASSERT_EQ(listing.status, 0) << listing.err;
    expectLengths(lengths(listing.out, std::regex(R"(Title: \d+, Length: ([0-9:.]+))")), {4, 3, 2}, listing.out);

    // The report lists the same titles.
    const std::string report = test::readFile(disc.string() + " Report.txt");
    expectLengths(lengths(report, std::regex(R"(\n\s+Title \d+ \(disc title \d+\): ([0-9:.]+))")), {4, 3, 2}, report);
}
