// The command-line build runs the one build sequence on the calling thread, as the windowed
// build does, and prints instead of showing; the check only reads.
#include "pipeline/Headless.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "pipeline/BuildProblems.h"
#include "pipeline/BuildSequence.h"
#include "pipeline/DiscCheck.h"
#include "pipeline/Housekeeping.h"
#include "pipeline/PreviousResults.h"
#include "model/ProjectFile.h"
#include "model/PlainFile.h"
#include "platform/SleepInhibitor.h"
#include "udf/ImageCheck.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <future>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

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

// Why a project could not be had: its path names nothing readable (refused before anything
// starts), or the file is not a project.
enum class LoadFailure { path, contents };

// The project as the editor would open it: read, decoded and, when its folder was moved or
// copied, relinked to that folder in memory (the file itself is not changed).
std::variant<Project, LoadFailure> load(const fs::path& file) {
    if (file.empty()) {
        fail("No project file was named: give the path of a .tamber file.");
        return LoadFailure::path;
    }
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        fail(file.string() + " is a folder, not a project file.");
        return LoadFailure::path;
    }
    // Only a plain file is read: a pipe or a device could be endless, or wait for ever for a writer.
    const PlainFile::Whole whole = PlainFile::read(file, ProjectFile::largestFile);
    switch (whole.problem) {
    case PlainFile::Problem::none:
        break;
    case PlainFile::Problem::notPlain:
        fail(file.string() + " is not a file Tamber can read.");
        return LoadFailure::path;
    case PlainFile::Problem::tooLarge:
        fail("The project file " + file.string() + " is too large to be a Tamber project.");
        return LoadFailure::contents;
    case PlainFile::Problem::cannotOpen:
    case PlainFile::Problem::readFailed:
        fail("The project file " + file.string() + " " + whole.reason() + ".");
        return LoadFailure::path;
    }
    try {
        Project project = Project::load(whole.bytes);
        project.relink(file.parent_path());
        return project;
    } catch (const std::exception& e) {
        fail(e.what());
        return LoadFailure::contents;
    }
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// While a build runs: SIGTERM, SIGINT or SIGHUP (a closed terminal, a lost session), held back by
// holdStopSignals, cancel it as the Cancel button does, so its children are stopped and its
// clean-up (which puts the previous disc back) runs before the process exits.
class StopWatcher {
public:
    explicit StopWatcher(BuildContext& ctx)
        : thread_([this, &ctx] {
              const sigset_t set = stopSignals();
              const timespec tick{0, 100'000'000};
              while (!done_) {
                  siginfo_t info{};
                  if (::sigtimedwait(&set, &info, &tick) < 0) continue;
                  print("Stopping the build (signal " + std::to_string(info.si_signo) + ").");
                  ctx.cancel();
              }
          }) {}
    ~StopWatcher() {
        done_ = true;
        thread_.join();
    }
    StopWatcher(const StopWatcher&) = delete;
    StopWatcher& operator=(const StopWatcher&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace

void holdStopSignals() {
    const sigset_t set = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ProgressPrinter::operator()(const std::string& stage, double fraction) {
    const int percent = int(fraction * 10) * 10;
    std::lock_guard guard(lock_);
    if (stage == stage_ && percent == percent_) return;
    print_("[" + stage + "] " + std::to_string(percent) + "%");
    stage_ = stage;
    percent_ = percent;
}

std::int32_t check(const fs::path& file) {
    auto loaded = load(file);
    if (std::holds_alternative<LoadFailure>(loaded)) return failed;
    const Project* project = &std::get<Project>(loaded);
    const fs::path build = file.parent_path() / "Build";
    // A build that was killed may have left the last good disc set aside: it is what is checked.
    PreviousResults::recoverIfFree(build);
    const fs::path disc = Housekeeping::discFolder(*project, build);

    BuildContext ctx(*project, build, disc, print, [](const std::string&, double) {});
    const DiscKind* kind = discKind(project->format);
    if (!kind || !kind->built) return fail(notInThisVersion(project->format));
    auto found = kind->built(disc);
    if (const auto* why = std::get_if<std::string>(&found)) return fail(*why);
    DiscKind::Made made = std::get<DiscKind::Made>(std::move(found));

    // The image made from the folder, when there is one, is what gets burned: it must still be
    // whole, and hold every file of the folder, byte for byte. The folder's check hands the bytes
    // it reads to the image's copies, so that the large files are read once for both; the image's
    // anchors are read meanwhile, and the files the check did not read whole are compared after.
    const fs::path image = Housekeeping::imageFile(*project, build);
    std::error_code missing;
    const bool withImage = made.image == DiscKind::Made::Image::udf && fs::exists(image, missing);
    std::future<std::optional<std::string>> imageProblem;
    if (withImage) {
        made.imageCopies = UDFImage::ImageCopies::open(image);
        imageProblem = std::async(std::launch::async, [&image] { return UDFImage::problem(image); });
    }
    try {
        DiscCheck::run(ctx, made);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!withImage) return succeeded;
    const auto broken = imageProblem.get();
    const std::vector<std::string> problems =
        broken ? std::vector{*broken} : UDFImage::differences(image, made.folder, made.imageCopies.get());
    if (problems.empty()) return succeeded;
    for (const std::string& problem : problems) print("Disc check problem: " + problem);
    return fail(problems.front());
}

std::int32_t build(const fs::path& file, OutputChoice output) {
    const SleepInhibitor awake("Building a disc");
    auto loaded = load(file);
    if (const auto* failure = std::get_if<LoadFailure>(&loaded))
        return *failure == LoadFailure::path ? refused : failed;
    const Project* whole = &std::get<Project>(loaded);
    // Before anything can refuse the build: a killed build's set-aside disc goes back in place.
    PreviousResults::recoverIfFree(file.parent_path() / "Build");

    // Problems of the whole project, as the editor shows them; any error refuses the build.
    bool refuse = false;
    for (const CheckItem& item : BuildProblems::problems(*whole)) {
        print((item.error ? "ERROR: " : "note: ") + item.text);
        refuse = refuse || item.error;
    }
    if (refuse) return refused;

    ProgressPrinter progress(print);
    const auto ctx = BuildSequence::context(whole->forDisc(), file.parent_path() / "Build", print, std::ref(progress));
    const StopWatcher stop(*ctx);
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
