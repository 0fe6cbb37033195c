// The command-line build runs the windowed build's steps in order on the calling thread, with
// the same check and report, and prints instead of showing; the check only reads.
#include "build/Headless.h"

#include "build/BitratePlan.h"
#include "build/BuildContext.h"
#include "build/BuildSteps.h"
#include "build/BuildEstimate.h"
#include "build/BuildProblems.h"
#include "build/DiscCheck.h"
#include "build/DiscReport.h"
#include "build/Housekeeping.h"
#include "platform/SleepInhibitor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace tamber::Headless {

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t succeeded = 0;
constexpr std::int32_t failed = 1;
constexpr std::int32_t refused = 2;

// One message, one line, written at once so that lines from worker threads never interleave.
void print(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::int32_t fail(const std::string& description) {
    print("FAILED: " + description);
    return failed;
}

// The project as the editor would open it: read, decoded and, when its folder was moved or
// copied, relinked to that folder in memory (the file itself is not changed).
std::optional<Project> load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail("The project file " + file.string() + " could not be read: " + std::strerror(errno) + ".");
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    try {
        Project project = Project::load(bytes.str());
        project.relink(file.parent_path());
        return project;
    } catch (const std::exception& e) {
        fail(e.what());
        return std::nullopt;
    }
}

// The first entry of the build folder whose extension is exactly "cue".
std::optional<fs::path> cueSheet(const fs::path& build) {
    std::error_code ec;
    for (fs::directory_iterator it(build, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".cue") return it->path();
    return std::nullopt;
}

bool makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec) return true;
    fail("The folder " + folder.string() + " could not be made: " + ec.message() + ".");
    return false;
}

} // namespace

void ProgressPrinter::operator()(const std::string& stage, double fraction) {
    const int percent = int(fraction * 10) * 10;
    std::lock_guard guard(lock_);
    if (stage == stage_ && percent == percent_) return;
    print_("[" + stage + "] " + std::to_string(percent) + "%");
    stage_ = stage;
    percent_ = percent;
}

std::int32_t check(const fs::path& file) {
    const auto project = load(file);
    if (!project) return failed;
    const fs::path build = file.parent_path() / "Build";
    const fs::path disc = Housekeeping::discFolder(*project, build);

    BuildContext ctx(*project, build, disc, print, [](const std::string&, double) {});
    BuildSteps::Made made;
    made.folder = disc;
    made.udf = UDFVersion::v102;
    if (project->format == DiscFormat::vcd) made.vcdImage = cueSheet(build);
    try {
        DiscCheck::run(ctx, made);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return succeeded;
}

std::int32_t build(const fs::path& file, bool image) {
    // 1-2.
    const SleepInhibitor awake("Building a disc");
    const auto whole = load(file);
    if (!whole) return failed;
    const Project disc = whole->forDisc();

    // 3. Problems of the whole project, as the editor shows them.
    bool refuse = false;
    for (const CheckItem& item : BuildProblems::problems(*whole)) {
        print((item.error ? "ERROR: " : "note: ") + item.text);
        refuse = refuse || item.error;
    }
    if (refuse) return refused;

    // 4-6. The previous build's results go before free space is measured: a rebuild that fits
    // in the room they take must not be refused.
    const fs::path build = file.parent_path() / "Build";
    const fs::path work = build / "Work";
    const fs::path discFolder = Housekeeping::discFolder(disc, build);
    Housekeeping::removeOwned(discFolder, build);
    Housekeeping::removeOldImage(disc, build);
    Housekeeping::removeOwned(Housekeeping::reportFile(discFolder), build);
    const BuildEstimate estimate(disc, build, image ? OutputChoice::image : OutputChoice::folder);
    if (estimate.freeBytes && *estimate.freeBytes < estimate.needBytes) {
        print("ERROR: " + estimate.text());
        return refused;
    }

    // 7-8.
    if (!makeFolder(work) || !makeFolder(discFolder)) return failed;
    ProgressPrinter progress(print);
    BuildContext ctx(disc, work, discFolder, print, std::ref(progress));
    if (!makeFolder(work / "Encoded")) return failed;
    ctx.cache = work / "Encoded";

    // 9-10.
    BuildSteps::Made made;
    try {
        const BitratePlan plan(disc, true, &ctx);
        ctx.copies = plan.copies;
        ctx.rates = plan.rates;
        print("video " + std::to_string(plan.videoRate) + " b/s, sound " + std::to_string(plan.audioRate) + " b/s; " +
              plan.summary);
        Housekeeping::logShared(ctx, plan);
        made = BuildSteps::author(ctx, plan.videoRate);
    } catch (const std::exception& e) {
        Housekeeping::cleanUp(e, ctx, false, false);
        return fail(e.what());
    }

    // 11-14.
    try {
        DiscCheck::run(ctx, made);
    } catch (const std::exception& e) {
        Housekeeping::cleanUp(e, ctx, false, true);
        return fail(e.what());
    }
    DiscReport::save(ctx, made);
    ctx.pruneCache();
    print("folder: " + made.folder.string());

    // 15.
    if (!image) return succeeded;
    try {
        const fs::path madeImage = BuildSteps::makeImage(ctx, made, build);
        print("image: " + madeImage.string());
    } catch (const std::exception& e) {
        Housekeeping::cleanUp(e, ctx, true, true);
        return fail(e.what());
    }
    return succeeded;
}

} // namespace tamber::Headless
