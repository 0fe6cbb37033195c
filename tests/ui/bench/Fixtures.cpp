/*
 * Builds what window tests work on: copies of sample projects with generated media, short clips
 * made by ffmpeg, and delaying wrappers around the media tools. External commands do the work, and
 * a failing one is recorded as a test failure without stopping, so the path is returned either
 * way. The wrappers take effect through an environment variable shared by the whole process, so
 * two sets cannot be in use at once.
 */
#include "ui/bench/Fixtures.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace tamber::uitest {

namespace fs = std::filesystem;

namespace {

// The real tool on PATH, looked up before TAMBER_TOOLS points elsewhere.
std::string onPath(const std::string& name) {
    // The trailing newline has to go, since the path is placed inside quotes in a script.
    std::string found = test::run({"sh", "-c", "command -v " + name}).out;
    while (!found.empty() && (found.back() == '\n' || found.back() == '\r')) found.pop_back();
    return found;
}

// Whole milliseconds as seconds for sleep(1), with a point whatever the locale.
std::string seconds(std::chrono::milliseconds wait) {
    const auto ms = wait.count();
    std::string fraction = std::to_string(ms % 1000);
    // Padded to three digits: 1005 ms gives "1.005", where a bare 5 would read as 1.5 seconds.
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(ms / 1000) + "." + fraction;
}

} // namespace

namespace {

fs::path sampleCopy(const fs::path& into, const std::string& name) {
    const fs::path folder = into / name;
    fs::create_directories(folder);
    fs::copy_file(test::sourceDir() / "samples" / name / (name + ".tamber"), folder / (name + ".tamber"));
    EXPECT_EQ(test::run({"bash", (test::sourceDir() / "samples/make-media.sh").string(), folder.string()}).status, 0);
    return folder / (name + ".tamber");
}

} // namespace

fs::path demoProject(const fs::path& into) { return sampleCopy(into, "Demo"); }

fs::path sampleProject(const fs::path& into) { return sampleCopy(into, "Sample"); }

fs::path lavfiClip(const fs::path& into, const std::string& name, double secondsLong, const std::string& size) {
    const fs::path clip = into / name;
    // Whole milliseconds avoid a decimal point: 1.5 becomes "1500ms".
    const std::string duration = std::to_string(int(secondsLong * 1000)) + "ms";
    const auto made = test::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc2=size=" + size + ":rate=25:duration=" + duration, "-f", "lavfi", "-i",
                                 "sine=sample_rate=48000:duration=" + duration, "-c:v", "libx264", "-pix_fmt",
                                 "yuv420p", "-c:a", "aac", "-shortest", clip.string()});
    EXPECT_EQ(made.status, 0) << made.err;
    return clip;
}

SlowTools::SlowTools(std::chrono::milliseconds wait) {
    for (const std::string name : {"ffmpeg", "ffprobe"}) {
        const fs::path script = folder_ / name;
        // exec replaces the shell, so the caller gets the real tool's exit status, and "$@" passes
        // the arguments on unsplit.
        test::writeFile(script, "#!/bin/sh\nsleep " + seconds(wait) + "\nexec '" + onPath(name) + "' \"$@\"\n");
        ::chmod(script.c_str(), 0755);
    }
    setenv("TAMBER_TOOLS", folder().c_str(), 1);
}

// This runs before folder_ is destroyed, so the variable is gone before the folder.
SlowTools::~SlowTools() { unsetenv("TAMBER_TOOLS"); }

} // namespace tamber::uitest
