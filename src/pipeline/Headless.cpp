// The command-line build runs the one build sequence on the calling thread, as the windowed
// build does, and prints instead of showing; the check only reads.
#include "pipeline/Headless.h"

#include "encode/BuildContext.h"
#include "encode/BuildError.h"
#include "pipeline/BuildProblems.h"
#include "pipeline/BuildSequence.h"
#include "pipeline/DiscCheck.h"
#include "pipeline/Housekeeping.h"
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
    DiscKind::Made made;
    made.folder = disc;
    try {
        DiscCheck::run(ctx, made);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return succeeded;
}

std::int32_t build(const fs::path& file, OutputChoice output) {
    const SleepInhibitor awake("Building a disc");
    const auto whole = load(file);
    if (!whole) return failed;

    // Problems of the whole project, as the editor shows them; any error refuses the build.
    bool refuse = false;
    for (const CheckItem& item : BuildProblems::problems(*whole)) {
        print((item.error ? "ERROR: " : "note: ") + item.text);
        refuse = refuse || item.error;
    }
    if (refuse) return refused;

    ProgressPrinter progress(print);
    const auto ctx = BuildSequence::context(whole->forDisc(), file.parent_path() / "Build", print, std::ref(progress));
    try {
        const BuildSequence::Result result = BuildSequence::run(*ctx, {.output = output, .keepEncoded = true}, {});
        print("folder: " + result.made.folder.string());
        if (result.image) print("image: " + result.image->string());
    } catch (const BuildError& e) {
        if (e.isRefused()) {
            print("ERROR: " + std::string(e.what()));
            return refused;
        }
        return fail(e.what());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return succeeded;
}

} // namespace tamber::Headless
