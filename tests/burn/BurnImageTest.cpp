// Burning through the real tools onto stdio pseudo-drives (files standing for discs), then the
// burn log as a user reads it.
#include "burn/BurnImage.h"
#include "burn/DVDBurner.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "media/Tools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <random>
#include <sstream>

using namespace tamber;
namespace fs = std::filesystem;

namespace {

// One burn in its own folder, with the log lines and progress kept for checking. The callbacks
// given to ctx capture this, so a Burn must not be copied or moved.
struct Burn {
    test::TempDir dir;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, double>> progress;
    // Runs inside a progress report, after that report is stored, so a test can act while the
    // burning program is still at work.
    std::function<void()> onProgress;
    BuildContext ctx;
    BurnRequest request{"Trip", DiscFormat::dvd};
    fs::path image = dir / "Trip.iso";

    // The default of 600 sectors of 2048 bytes makes an image of 1,228,800 bytes.
    explicit Burn(std::int64_t sectors = 600)
        : ctx(project(), dir / "Work", dir / "Disc", [this](const std::string& l) { lines.push_back(l); },
              [this](const std::string& s, double f) {
                  progress.emplace_back(s, f);
                  if (onProgress) onProgress();
              }) {
        std::string bytes(std::size_t(sectors * 2048), '\0');
        // The fixed seed gives the same bytes on every run, and the noise makes misplaced or
        // missing sectors show up in a comparison.
        std::mt19937 random(7);
        for (char& c : bytes) c = char(random());
        test::writeFile(image, bytes);
    }

    static Project project() {
        Project p;
        p.name = "Trip";
        p.format = DiscFormat::dvd;
        return p;
    }

    // The outcome of burnAndLog: the error's sentence, or "" when it burned.
    std::string burnOn(const Burner& drive) {
        try {
            burnAndLog(request, ctx, image, dir.path(), {drive});
        } catch (const BuildError& e) {
            return e.isCancelled() ? "cancelled" : e.what();
        }
        return "";
    }

    // The log's rows after its header, as field count and result.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        std::istringstream in(test::readFile(dir / "Burn Log.txt"));
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "When\tProject\tDisc\tImage\tBurner\tBlank\tResult\tTime");
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::istringstream f(line);
            // getline yields nothing after a final tab, so a row with an empty last field would
            // count seven and fail the comparison.
            for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
            out.push_back(std::to_string(fields.size()) + "|" + (fields.size() > 6 ? fields[6] : "") + "|" +
                          (fields.size() > 4 ? fields[4] : ""));
        }
        return out;
    }
};

// The three flags say whether the drive burns CD, DVD and Blu-ray, in that order. The "stdio:"
// prefix makes a plain file act as the drive.
Burner stdioDrive(const fs::path& file) { return {"stdio:" + file.string(), "Test drive", true, true, true, "Blank disc"}; }

} // namespace

TEST(BurnImage, BurnsReadsBackAndLogs) {
    Burn t;
    EXPECT_EQ(t.burnOn(stdioDrive(t.dir / "disc.iso")), "");
    // The pseudo-drive's file ends up holding the whole disc, so it can be compared with the image
    // byte for byte.
    EXPECT_EQ(test::readFile(t.dir / "disc.iso"), test::readFile(t.image));
    EXPECT_EQ(t.rows(), std::vector<std::string>{"8|Burned and checked|Test drive"});
    EXPECT_FALSE(t.progress.empty());
    EXPECT_EQ(t.progress.back(), (std::pair<std::string, double>{"Burning the disc", 1.0}));
    EXPECT_EQ(t.lines.front(), "Burning on Test drive (Blank disc)");
}

TEST(BurnImage, FailuresAreLogged) {
    Burn t;
    // Nothing can be read back from the null device.
    const std::string failed = t.burnOn(stdioDrive("/dev/null"));
    EXPECT_EQ(failed, "Burning failed (is a blank disc in the drive?). The disc image is kept, so it can be burned again.");
    // No drive can write the kind: refused before any drive is used.
    const std::string refused = t.burnOn({"/dev/sr9", "CD only", true, false, false, "No disc"});
    EXPECT_EQ(refused, "No DVD burner found. The disc image is kept, so it can be burned later.");
    // Both attempts land in the same log, oldest first. The refused one has no drive to name, so
    // its burner field reads "no burner".
    EXPECT_EQ(t.rows(), (std::vector<std::string>{"8|Failed: " + failed + "|Test drive",
                                                  "8|Failed: " + refused + "|no burner"}));
}

namespace {

// The pids of this process's children running the program.
std::vector<pid_t> childrenNamed(const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        // Entries of /proc that are not all digits are not processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = test::readFile(entry.path() / "stat");
        // The stat text looks like "812 (tamber-burn) S 790 ...". The name may itself hold spaces
        // or parentheses, so it runs from the first "(" to the last ")".
        const auto open = stat.find('('), close = stat.rfind(')');
        // Skips text that lacks the parentheses or ends before a parent pid could follow the
        // state.
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
        // Two characters past the ")" stands the state, followed by the parent's pid: "S 790" in
        // the example above.
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        // Linux cuts the name in stat to 15 characters, so a longer program name would not match
        // here.
        if (parent == ::getpid() && stat.substr(open + 1, close - open - 1) == name) found.push_back(pid_t(std::stoi(pid)));
    }
    return found;
}

} // namespace

TEST(BurnImage, CancelAtTheFirstProgress) {
    // 20,000 sectors make about 41 MB, which leaves the burn plenty to do when the first report
    // cancels it.
    Burn t(20000);
    std::vector<pid_t> helpers;
    t.onProgress = [&] {
        // The child is looked up before the cancel, while it still runs. Later reports keep the
        // first finding.
        if (helpers.empty()) helpers = childrenNamed("tamber-burn");
        t.ctx.cancel();
    };
    EXPECT_EQ(t.burnOn(stdioDrive(t.dir / "disc.iso")), "cancelled");
    EXPECT_EQ(t.rows(), std::vector<std::string>{"8|Cancelled (the disc is probably unusable)|Test drive"});
    ASSERT_EQ(helpers.size(), 1u);
    // Signal 0 sends nothing and just tests whether the pid exists. ESRCH means the child has
    // ended and has also been waited for, since a zombie would still be found.
    EXPECT_EQ(::kill(helpers.front(), 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(TamberBurn, WritesReadsBackOrFails) {
    Burn t;
    const std::string burner = Tools::executable("tamber-burn").string();
    const auto burned = test::run({burner, "burn", t.image.string(), "-verifyburn", "-forceclose", "-puppetstrings",
                                   "-device", "stdio:" + (t.dir / "t.iso").string()});
    EXPECT_EQ(burned.status, 0) << burned.err;
    // rfind with position 0 can match just at the start, so this asks whether the output begins
    // with "PERCENT:".
    EXPECT_EQ(burned.out.rfind("PERCENT:", 0), 0u) << burned.out;
    EXPECT_EQ(test::run({"cmp", t.image.string(), (t.dir / "t.iso").string()}).status, 0);
    // The null device takes the write and gives nothing back.
    const auto nothing = test::run({burner, "burn", t.image.string(), "-verifyburn", "-forceclose", "-puppetstrings",
                                    "-device", "stdio:/dev/null"});
    EXPECT_NE(nothing.status, 0);
}

TEST(BurnImage, ACueSheetGoesToTheCDBurner) {
    Burn t;
    // The build says the image is a cue sheet; this one names no track, which only the CD burner reads.
    test::writeFile(t.dir / "Trip.CUE", "FILE \"Trip.bin\" BINARY\n");
    t.image = t.dir / "Trip.CUE";
    // The request's format is still DVD, so the flag is what sends the burn to the CD burner.
    t.request.cueSheet = true;
    EXPECT_EQ(t.burnOn(stdioDrive(t.dir / "cd.cue")), "The Video CD cue sheet could not be read.");
}

TEST(DVDBurner, ProgressLines) {
    // The result is the printed percentage and not the ratio of the byte counts:
    // 98304000/4482760704 is about 0.0219, but the next line expects 0.022.
    EXPECT_EQ(DVDBurner::progressOf(" 1081344/4482760704 ( 0.0%) @0.0x, remaining ??:??"), 0.0);
    EXPECT_DOUBLE_EQ(*DVDBurner::progressOf("  98304000/4482760704 ( 2.2%) @2.1x, remaining 8:20"), 0.022);
    EXPECT_FALSE(DVDBurner::progressOf("builtin_dd: 2188848*2KB out @ average 2.4x1352KBps"));
    // A percent sign in parentheses is not enough; a number must stand before it.
    EXPECT_FALSE(DVDBurner::progressOf("(abc%)"));
}

namespace {

// A stand-in growisofs on PATH: records its arguments, then copies the image to the device,
// changing the last byte when told to.
struct StandInGrowisofs {
    test::TempDir bin;
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    // The script splits each argument holding "=" into device and image, and the last one wins.
    // The "device=image" pair must therefore come after the layer-break option, which holds "="
    // too. A failing script still copies the image first, then complains and exits with the
    // status.
    StandInGrowisofs(bool spoil, int status) {
        test::writeFile(bin / "growisofs",
                        "#!/bin/sh\n"
                        "printf '%s\\n' \"$@\" > \"" + (bin / "argv").string() + "\"\n"
                        "for a; do case \"$a\" in *=*) dev=${a%%=*}; img=${a#*=};; esac; done\n"
                        "echo '  1000/2000 (50.0%) @1.0x, remaining 0:01'\n"
                        "cp \"$img\" \"$dev\"\n" +
                            (spoil ? "printf 'Z' | dd of=\"$dev\" bs=1 seek=$(($(stat -c %s \"$dev\") - 1)) conv=notrunc "
                                     "2>/dev/null\n"
                                   : "") +
                            (status ? "echo ':-( write failed: Input/output error' >&2\n" : "") +
                            "exit " + std::to_string(status) + "\n");
        // The PATH search needs the execute bit.
        fs::permissions(bin / "growisofs", fs::perms::owner_all);
        // The script's folder goes first so that it hides an installed growisofs. The old PATH
        // stays behind it because the script itself calls cp, dd and stat.
        setenv("PATH", (bin.path().string() + ":" + oldPath).c_str(), 1);
    }
    // This body runs before the members are destroyed, so PATH stops naming the folder before the
    // folder is removed.
    ~StandInGrowisofs() { setenv("PATH", oldPath.c_str(), 1); }
};

} // namespace

TEST(DVDBurner, LayerBreakReadBackAndFailures) {
    struct Case {
        bool spoil;
        int status;
        std::string outcome;
    } cases[] = {
        {false, 0, ""},
        {true, 0, "The DVD was written but does not read back the same as the image. Try another blank DVD-R DL or "
                  "DVD+R DL; the image is kept."},
        {false, 1, "Burning failed: write failed: Input/output error (is a blank double-layer DVD in the drive?). The "
                   "image is kept."},
    };
    for (const Case& c : cases) {
        Burn t;
        // Setting a layer break is what routes the burn through growisofs. 300 of 600 sectors
        // gives two equal layers.
        t.request.layerBreak = 300;
        StandInGrowisofs growisofs(c.spoil, c.status);
        EXPECT_EQ(t.burnOn(stdioDrive(t.dir / "dl.iso")), c.outcome);
        // Read while growisofs is still in scope, since its folder, with the recorded arguments,
        // goes when it does.
        const std::string argv = test::readFile(growisofs.bin / "argv");
        EXPECT_NE(argv.find("-use-the-force-luke=break:300\n"), std::string::npos) << argv;
        EXPECT_NE(argv.find("-Z\n" + (t.dir / "dl.iso").string() + "=" + t.image.string()), std::string::npos) << argv;
    }
    Burn whole;
    // A break at 600 leaves no sector for the second layer, so the image is refused for its size
    // before burning.
    whole.request.layerBreak = 600;
    EXPECT_EQ(whole.burnOn(stdioDrive(whole.dir / "dl.iso")),
              "The disc image Trip.iso is not a whole DVD-9 image (1228800 bytes). Build it again.");
}
