// The `tamber` executable's command-line modes, run as a user runs them: on the sample project
// copied to a scratch folder (so it builds only when relinked), without a display and under a
// German locale, judged by lsdvd, udfinfo and mpv.
#include "app/CommandLineSupport.h"
#include "editor/BuildController.h"
#include "editor/ControllerTestSupport.h"
#include "model/Project.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

using namespace tamber;
using namespace tamber::test::cli;
namespace fs = std::filesystem;

namespace {

// A one-title disc made by dvdauthor, whose video manager does not belong to any of ours.
std::optional<fs::path> foreignDisc(const fs::path& into) {
    if (!test::haveTool("dvdauthor")) return std::nullopt;
    const fs::path clip = into / "foreign.mpg";
    if (test::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=1",
                   "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=1", "-target", "pal-dvd", "-shortest",
                   clip.string()})
            .status != 0)
        return std::nullopt;
    const fs::path disc = into / "Foreign";
    if (test::run({"env", "VIDEO_FORMAT=PAL", "dvdauthor", "-o", disc.string(), "-t", clip.string()}).status != 0 ||
        test::run({"env", "VIDEO_FORMAT=PAL", "dvdauthor", "-o", disc.string(), "-T"}).status != 0)
        return std::nullopt;
    return disc / "VIDEO_TS";
}

// Damage that leaves a disc no player can use fails the check with exit status 1 and a sentence
// naming it; VIDEO_TS is put back after each.
void expectDamageFails(const fs::path& scratch, const fs::path& videoTS, const fs::path& project) {
    const fs::path kept = scratch / "kept VIDEO_TS";
    fs::copy(videoTS, kept, fs::copy_options::recursive);
    const auto foreign = foreignDisc(scratch);
    std::string lastSet;
    for (const auto& entry : fs::directory_iterator(videoTS)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("_1.VOB") && name > lastSet) lastSet = name;
    }
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* sentence;
    } cases[] = {
        {"VIDEO_TS.IFO and .BUP zeroed",
         [&] {
             for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"})
                 test::writeFile(videoTS / name, std::string(fs::file_size(videoTS / name), '\0'));
         },
         "VIDEO_TS.IFO is not a DVD video manager"},
        {"a video manager from another disc",
         [&] {
             for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"})
                 fs::copy_file(*foreign / name, videoTS / name, fs::copy_options::overwrite_existing);
         },
         "VIDEO_TS.IFO"},
        {"a title VOB renamed", [&] { fs::rename(videoTS / lastSet, videoTS / (lastSet.substr(0, 7) + "2.VOB")); },
         "VOB is missing"},
    };
    for (const Case& c : cases) {
        if (!foreign && std::string(c.what).find("another") != std::string::npos) continue;
        c.damage();
        const auto r = runTamber({"--check", project.string()});
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("FAILED: "), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.sentence), std::string::npos) << c.what << "\n" << r.out;
        fs::remove_all(videoTS);
        fs::copy(kept, videoTS, fs::copy_options::recursive);
    }
}

// The sample as `tamber --build` built it once for the tests here: the project, the project file
// as it was before the build, and what the build printed.
struct BuiltSample {
    fs::path project;
    std::string saved;
    test::RunResult built;
};

BuiltSample builtSample() {
    const fs::path dir = test::sharedFixture(
        "built-sample",
        [](const fs::path& into) {
            const fs::path project = demoProject(into, true);
            test::writeFile(into / "saved", test::readFile(project));
            const auto built = runTamber({"--build", project.string()});
            test::writeFile(into / "status", std::to_string(built.status));
            test::writeFile(into / "out", built.out);
            test::writeFile(into / "err", built.err);
            return built.status == 0;
        },
        {TAMBER_EXE});
    return {dir / "Demo" / "Demo.tamber", test::readFile(dir / "saved"),
            {std::stoi(test::readFile(dir / "status")), test::readFile(dir / "out"), test::readFile(dir / "err")}};
}

// A copy of the built sample in `into`, what the build printed naming the copy's folder.
BuiltSample copyOfBuiltSample(const fs::path& into) {
    BuiltSample sample = builtSample();
    const fs::path from = sample.project.parent_path(), to = into / "Demo";
    fs::copy(from, to, fs::copy_options::recursive);
    for (auto at = sample.built.out.find(from.string()); at != std::string::npos;
         at = sample.built.out.find(from.string(), at + to.string().size()))
        sample.built.out.replace(at, from.string().size(), to.string());
    sample.project = to / "Demo.tamber";
    return sample;
}

} // namespace

TEST(CommandLine, UsageWithoutAMode) {
    const auto r = runTamber({});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("usage: tamber --build"), std::string::npos) << r.err;
    EXPECT_EQ(runTamber({"--check"}).status, 64);
}

TEST(CommandLine, UnreadableProject) {
    test::TempDir dir;
    const auto missing = runTamber({"--check", (dir / "Nothing.tamber").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.starts_with("FAILED: ")) << missing.out;

    test::writeFile(dir / "Bad.tamber", "{ this is not a project");
    for (const char* mode : {"--check", "--build"}) {
        const auto bad = runTamber({mode, (dir / "Bad.tamber").string()});
        EXPECT_EQ(bad.status, 1) << mode;
        EXPECT_TRUE(bad.out.starts_with("FAILED: ")) << mode << ": " << bad.out;
    }
}

// A path that names no readable plain file: refused at once with one sentence, 2 from the build
// (before anything starts) and 1 from the check; never an uncaught exception, never a wait on a
// pipe or an endless read of a device.
TEST(CommandLine, PathsThatNameNoProject) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "Pipe.tamber").c_str(), 0600), 0);
    fs::create_directories(dir / "Folder.tamber");
    struct Case {
        std::string path;
        std::string sentence;
    };
    const std::vector<Case> cases{
        {"", "No project file was named: give the path of a .tamber file."},
        {(dir / "Nothing.tamber").string(),
         "The project file " + (dir / "Nothing.tamber").string() + " could not be read: "},
        {(dir / "Pipe.tamber").string(), (dir / "Pipe.tamber").string() + " is not a file Tamber can read."},
        {"/dev/zero", "/dev/zero is not a file Tamber can read."},
        {(dir / "Folder.tamber").string(), (dir / "Folder.tamber").string() + " is a folder, not a project file."},
    };
    for (const Case& c : cases) {
        for (const auto& [mode, status] : {std::pair{"--build", 2}, std::pair{"--check", 1}}) {
            const auto r = runTamber({mode, c.path});
            EXPECT_EQ(r.status, status) << mode << " \"" << c.path << "\": " << r.out << r.err;
            EXPECT_TRUE(r.out.starts_with("FAILED: " + c.sentence)) << mode << " " << c.path << ": " << r.out;
            EXPECT_EQ(lines(r.out).size(), 1u) << mode << " " << c.path << ": " << r.out;
        }
    }
}

TEST(CommandLine, CheckOfADiscNeverBuilt) {
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), false);
    const auto r = runTamber({"--check", project.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(hasLine(r.out, "Disc check problem: VIDEO_TS.IFO is missing.")) << r.out;
    EXPECT_NE(r.out.find("FAILED: The finished disc did not pass its check"), std::string::npos) << r.out;
}

// A Blu-ray kind's disc never built fails its check for want of its navigation files, never
// "passed (0.00 GB)".
TEST(CommandLine, CheckOfABlurayNeverBuilt) {
    const struct {
        const char* raw;
        const char* sentence;
    } kinds[] = {
        {"hdDVD", "Disc check problem: index.bdmv or MovieObject.bdmv is missing."},
        {"bluray", "Disc check problem: index.bdmv or MovieObject.bdmv is missing."},
        {"uhdBluray", "Disc check problem: index.bdmv or MovieObject.bdmv is missing."},
    };
    for (const auto& kind : kinds) {
        test::TempDir dir;
        const fs::path project = demoProject(dir.path(), false);
        replaceFirst(project, "\"format\": \"dvd\"", std::string("\"format\": \"") + kind.raw + "\"");
        const auto r = runTamber({"--check", project.string()});
        EXPECT_EQ(r.status, 1) << kind.raw;
        EXPECT_TRUE(hasLine(r.out, kind.sentence)) << kind.raw << ": " << r.out;
    }
}

// The problem list of the shipped program asks the font resolver: a font that falls to the system
// font gets its note; the sample's "Helvetica Neue", drawn by its stand-in, gets none.
TEST(CommandLine, FontNotes) {
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), false);
    const auto plain = runTamber({"--build", project.string()});
    EXPECT_EQ(plain.out.find("note: Font "), std::string::npos) << plain.out;

    replaceFirst(project, "\"font\": \"Helvetica Neue\"", "\"font\": \"Tamber Missing Serif\"");
    const auto missing = runTamber({"--build", project.string()});
    EXPECT_NE(missing.out.find("note: Font \"Tamber Missing Serif\" (in menu \""), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("is not on this computer, so its words are drawn in the system font. Install it with "
                               "your font manager."),
              std::string::npos)
        << missing.out;
}

TEST(CommandLine, MissingMediaRefusesAndTouchesNothing) {
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), false);
    const fs::path build = project.parent_path() / "Build";
    fs::create_directories(build / "Demo" / "VIDEO_TS");
    test::writeFile(build / "Demo" / "VIDEO_TS" / "VIDEO_TS.IFO", "old");
    test::writeFile(build / "Demo.iso", "old image");
    const std::string before = listing(build);

    const auto r = runTamber({"--build", project.string()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(r.out.starts_with("ERROR: ") || r.out.starts_with("note: ")) << r.out;
    EXPECT_NE(r.out.find("\nERROR: "), std::string::npos);
    EXPECT_EQ(listing(build), before);
}

// A build from the command line keeps the priority of whoever started it: its children run at the
// caller's nice, not behind it as the windows' children do. Stand-in tools note the nice they run
// at; the ffmpeg one then fails, which ends the build at its first encode.
TEST(CommandLine, BuildChildrenKeepTheCallersPriority) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, lsdvd, udfinfo and mpv";
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), true);
    const fs::path tools = dir / "tools", log = dir / "nice.log";
    fs::create_directories(tools);
    const std::string note = "cut -d' ' -f19 /proc/$$/stat >> '" + log.string() + "'\n";
    test::writeFile(tools / "ffprobe", "#!/bin/sh\n" + note + "exec ffprobe \"$@\"\n");
    test::writeFile(tools / "ffmpeg", "#!/bin/sh\n" + note + "exit 1\n");
    for (const char* tool : {"ffprobe", "ffmpeg"}) fs::permissions(tools / tool, fs::perms::owner_all);

    std::vector<std::string> command{"env", "TAMBER_TOOLS=" + tools.string(), "nice", "-n", "3"};
    for (const std::string& word : tamberCommand({"--build", project.string()})) command.push_back(word);
    errno = 0;
    const int caller = ::getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    const auto r = test::run(command);
    const auto nices = lines(test::readFile(log));
    ASSERT_FALSE(nices.empty()) << r.out;
    for (const std::string& nice : nices) EXPECT_EQ(nice, std::to_string(std::min(caller + 3, 19))) << r.out;
}

// One whole road: build the sample, read the disc back with other programs, check it, break it.
TEST(CommandLine, BuildAndCheckTheSample) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, lsdvd, udfinfo and mpv";
    test::TempDir dir;
    const BuiltSample sample = copyOfBuiltSample(dir.path());
    const fs::path project = sample.project;
    const std::string& saved = sample.saved;

    // The sample's media paths point elsewhere: it builds only because it is relinked, in memory.
    const auto& built = sample.built;
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    EXPECT_EQ(test::readFile(project), saved);
    const std::regex progress(R"(\[[^\]]+\] (\d+)%)");
    int progressLines = 0;
    for (const auto& line : lines(built.out)) {
        std::smatch m;
        if (!std::regex_match(line, m, progress)) continue;
        ++progressLines;
        EXPECT_EQ(std::stoi(m[1]) % 10, 0) << line;
    }
    EXPECT_GT(progressLines, 5);
    const fs::path folder = valueOf(built.out, "folder: ");
    const fs::path image = valueOf(built.out, "image: ");
    ASSERT_TRUE(fs::is_directory(folder / "VIDEO_TS")) << built.out;
    ASSERT_TRUE(fs::is_regular_file(image)) << built.out;
    EXPECT_EQ(folder.parent_path(), project.parent_path() / "Build");

    for (const fs::path& disc : {folder, image}) {
        const auto lsdvd = test::run({"lsdvd", "-x", disc.string()});
        EXPECT_NE(lsdvd.out.find("Title: 02"), std::string::npos) << lsdvd.out;
        EXPECT_EQ(lsdvd.out.find("Title: 03"), std::string::npos) << lsdvd.out;
        EXPECT_NE(lsdvd.out.find("Chapter: 02"), std::string::npos) << lsdvd.out;
        EXPECT_NE(lsdvd.out.find("Subtitle: 01, Language: en"), std::string::npos) << lsdvd.out;
    }
    EXPECT_NE(test::run({"udfinfo", image.string()}).out.find("udfrev=1.02"), std::string::npos);
    EXPECT_EQ(test::run({"mpv", "--no-config", "--vo=null", "--ao=null", "--frames=50", "--dvd-device=" + image.string(),
                         "dvd://"})
                  .status,
              0);
    const std::string report = test::readFile(folder.string() + " Report.txt");
    EXPECT_TRUE(report.starts_with("Tamber disc report\n")) << report;
    EXPECT_NE(report.find("\nTamber version: "), std::string::npos);

    const auto checked = runTamber({"--check", project.string()});
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_NE(checked.out.find("Disc check: passed ("), std::string::npos) << checked.out;

    // An image cut short by a sector fails, named; the rebuild below makes it whole again.
    fs::resize_file(image, fs::file_size(image) - 2048);
    const auto cut = runTamber({"--check", project.string()});
    EXPECT_EQ(cut.status, 1) << cut.out;
    EXPECT_NE(cut.out.find("Disc check problem: The disc image \"" + image.filename().string() +
                           "\" does not end where its file system does: it was cut short or padded."),
              std::string::npos)
        << cut.out;

    expectDamageFails(dir.path(), folder / "VIDEO_TS", project);

    fs::remove(folder / "VIDEO_TS" / "VIDEO_TS.BUP");
    const auto broken = runTamber({"--check", project.string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("FAILED: "), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("VIDEO_TS.BUP is missing."), std::string::npos) << broken.out;

    // A rebuild replaces the previous folder, image and report, reusing the finished encodes.
    test::writeFile(folder / "VIDEO_TS" / "left over", "x");
    const auto rebuilt = runTamber({"--build", project.string()});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.out;
    EXPECT_FALSE(fs::exists(folder / "VIDEO_TS" / "left over"));
    EXPECT_TRUE(fs::exists(folder / "VIDEO_TS" / "VIDEO_TS.BUP"));
    EXPECT_EQ(runTamber({"--check", project.string()}).status, 0);
}

// A project named ".." still builds inside its Build folder and removes nothing outside it.
TEST(CommandLine, ProjectNamedDotDot) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, lsdvd, udfinfo and mpv";
    test::TempDir dir;
    const fs::path project = demoProject(dir.path(), true);
    std::string json = test::readFile(project);
    json.replace(json.find("\"name\": \"Demo\""), std::string("\"name\": \"Demo\"").size(), "\"name\": \"..\"");
    test::writeFile(project, json);
    test::writeFile(dir / "Keep.txt", "mine");
    const std::string assets = listing(project.parent_path() / "Assets");

    const auto built = runTamber({"--build", project.string(), "--folder"});
    ASSERT_EQ(built.status, 0) << built.out;
    EXPECT_EQ(valueOf(built.out, "image: "), "");
    const fs::path folder = valueOf(built.out, "folder: ");
    EXPECT_EQ(folder.parent_path(), project.parent_path() / "Build");
    EXPECT_TRUE(fs::is_directory(folder / "VIDEO_TS"));
    EXPECT_EQ(test::readFile(dir / "Keep.txt"), "mine");
    EXPECT_EQ(listing(project.parent_path() / "Assets"), assets);
    EXPECT_TRUE(fs::exists(project));
}

namespace {

// Lines as one front end shows the build: the disc project's folder named alike, sorted (encodes
// that run side by side log in either order). The command line's own lines (progress, problem
// notes, the closing "folder:" and "image:") are left out.
std::vector<std::string> buildLog(const std::vector<std::string>& shown, const fs::path& projectFolder) {
    static const std::regex progress(R"(\[[^\]]+\] \d+%)");
    std::vector<std::string> out;
    for (std::string line : shown) {
        if (std::regex_match(line, progress) || line.starts_with("note: ") || line.starts_with("folder: ") ||
            line.starts_with("image: "))
            continue;
        for (auto at = line.find(projectFolder.string()); at != std::string::npos;
             at = line.find(projectFolder.string()))
            line.replace(at, projectFolder.string().size(), "<project>");
        out.push_back(line);
    }
    std::ranges::sort(out);
    return out;
}

} // namespace

// The command line and the windowed build run one build sequence: the same project gives the
// same disc (byte for byte in its IFO and BUP files) and the same log.
TEST(CommandLine, SameDiscAndLogAsTheWindowedBuild) {
    if (!haveReaders()) GTEST_SKIP() << "needs ffmpeg, lsdvd, udfinfo and mpv";
    test::TempDir dir;
    const BuiltSample sample = builtSample();
    const fs::path cli = sample.project;
    const fs::path windowed = demoProject(dir / "windowed", true);

    const auto& built = sample.built;
    ASSERT_EQ(built.status, 0) << built.out;

    test::Model model;
    model.open = Project::load(test::readFile(windowed));
    model.open->relink(windowed.parent_path());
    model.build = windowed.parent_path() / "Build";
    BuildController controller;
    controller.build(model, OutputChoice::image, true, std::nullopt);
    ASSERT_TRUE(test::settle([&] { return !controller.running(); }));
    ASSERT_FALSE(controller.failed()) << controller.result().value_or("");

    EXPECT_EQ(buildLog(lines(built.out), cli.parent_path()), buildLog(controller.log(), windowed.parent_path()));
    const fs::path cliDisc = cli.parent_path() / "Build" / "Demo";
    const fs::path windowedDisc = windowed.parent_path() / "Build" / "Demo";
    EXPECT_EQ(listing(cliDisc), listing(windowedDisc));
    for (const auto& entry : fs::directory_iterator(cliDisc / "VIDEO_TS")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".IFO") && !name.ends_with(".BUP")) continue;
        EXPECT_EQ(test::readFile(entry.path()), test::readFile(windowedDisc / "VIDEO_TS" / name)) << name;
    }
    EXPECT_TRUE(fs::exists(cli.parent_path() / "Build" / "Demo.iso"));
    EXPECT_TRUE(fs::exists(windowed.parent_path() / "Build" / "Demo.iso"));
}
