#include "pipeline/BuildSequenceDetail.h"

#include "encode/BuildContext.h"
#include "outcome/BuildError.h"
#include "encode/Passthrough.h"
#include "media/MediaProbe.h"
#include "media/ProbeAnswers.h"
#include "model/AtomicWrite.h"
#include "model/Numbers.h"
#include "pipeline/BitratePlan.h"
#include "pipeline/BuildEstimate.h"
#include "pipeline/BuildFolderLock.h"
#include "pipeline/DiscCheckDetail.h"
#include "pipeline/DiscReportDetail.h"
#include "pipeline/Housekeeping.h"
#include "pipeline/PreviousResults.h"
#include "platform/ParallelFor.h"
#include "udf/UDFError.h"
#include "udf/UDFImageWriter.h"

#include <chrono>
#include <mutex>
#include <future>
#include <condition_variable>
#include <atomic>
#include <unordered_map>

namespace tamber::BuildSequence {

namespace {

namespace fs = std::filesystem;

// Room for the image's own structures and whatever the disk needs besides.
constexpr std::int64_t imageHeadroom = 64'000'000;

void throwIfCancelled(const BuildContext& ctx) {
    if (ctx.cancelled()) throw BuildError::cancelled();
}

void makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw BuildError::tool("The folder " + folder.string() + " could not be made: " + ec.message() + ".");
}

// Refuses at once a build of a project another build is making, before the videos are probed
// (which can take a while): a refusal that needs no probe comes without waiting. A build folder
// that is not there has no build in it. With the folder free, the last good disc a killed build
// left set aside is put back first, so a build refused later still leaves it in its place.
void refuseWhileAnotherBuilds(const fs::path& buildFolder) {
    std::error_code ec;
    if (!fs::is_directory(buildFolder, ec)) return;
    const BuildFolderLock asked(buildFolder);
    PreviousResults::recover(buildFolder);
}

// Refuses a build the disk has no room for. The previous results, set aside, give up their room
// only when the build cannot fit without it: otherwise they stay until it has succeeded.
void refuseWithoutRoom(BuildContext& ctx, PreviousResults& previous, const fs::path& buildFolder,
                       OutputChoice output) {
    const BuildEstimate estimate(ctx.inputs.project, buildFolder, output);
    if (!estimate.freeBytes || *estimate.freeBytes >= estimate.needBytes) return;
    if (*estimate.freeBytes + previous.bytes() < estimate.needBytes) throw BuildError::refused(estimate.text());
    ctx.log("The previous disc is removed to make room for the new one.");
    previous.drop();
}

// The rates every title is encoded at, kept in the context and logged (with the shared rates,
// when the plan shares them by busyness); returns the rate of titles without one of their own.
std::int64_t planRates(BuildContext& ctx) {
    ctx.progress("Checking the videos", 0);
    const BitratePlan plan = BitratePlan::measured(ctx.inputs.project, &ctx);
    throwIfCancelled(ctx);
    ctx.setPlan(BuildPlan(plan.copies, plan.rates));
    ctx.log("Building " + std::string(ctx.inputs.project.format.label()) + " \"" + ctx.inputs.project.name + "\": video " +
            std::to_string(plan.videoRate / 1000) + " kb/s, sound " + std::to_string(plan.audioRate / 1000) +
            " kb/s");
    ctx.log("Plan: " + plan.summary);
    Housekeeping::logShared(ctx, plan);
    return plan.videoRate;
}

void checkRoomForImage(const DiscKind::Made& made, const fs::path& into) {
    std::int64_t needed = imageHeadroom;
    for (const ImageFile& file : made.files) needed += file.size;
    std::error_code ec;
    const fs::space_info space = fs::space(into, ec);
    if (ec || space.available == static_cast<std::uintmax_t>(-1)) return;
    const auto available = std::int64_t(space.available);
    if (available >= needed) return;
    throw BuildError::tool("Not enough space for the disc image: it needs " + roughSize(needed) + ", and " +
                           roughSize(available) +
                           " is free. The disc folder is ready; free some space and build again (finished encodes are "
                           "reused).");
}

// The image writer knows nothing of builds: its errors become the build's.
BuildError buildError(const UDFError& error) {
    switch (error.kind()) {
    case UDFError::Kind::cancelled: return BuildError::cancelled();
    case UDFError::Kind::layout: return BuildError::check(error.what());
    case UDFError::Kind::write: return BuildError::tool(error.what());
    }
    return BuildError::tool(error.what());
}

void writeLayerBreakFile(BuildContext& ctx, const DiscKind::Made& made, const fs::path& image, const fs::path& into) {
    const fs::path layerBreak = Housekeeping::layerBreakFile(image);
    Housekeeping::removeOwned(layerBreak, into);
    if (!made.layerBreak) return;
    const std::string sector = std::to_string(*made.layerBreak);
    writeAtomically(layerBreak, "LayerBreak=" + sector + "\r\n" + image.filename().string() + "\r\n");
    ctx.log("Layer break at sector " + sector + ": written to " + layerBreak.filename().string() +
            " for ImgBurn; other burners: set the layer break to sector " + sector);
}

void tidyWorkFolder(BuildContext& ctx, const Options& options) {
    if (options.keepEncoded) {
        ctx.pruneCache();
        return;
    }
    std::error_code ignored;
    fs::remove_all(ctx.inputs.work, ignored);
}

} // namespace

// The videos as they are on disk now, against what the project expects of them: a file replaced
// by one without sound, or by something that is no video, would otherwise fail deep inside an
// encode with ffmpeg's own words. Each file is probed once, side by side with the others, and in
// the same lane the plan's copy-or-encode probe of it follows, which the plan then finds cached;
// the verdicts are given in item order, so the first item that fails is the one named, however
// the probes finish.
void refuseChangedVideos(const Project& disc) {
    std::vector<std::string> files;
    std::unordered_map<std::string, std::size_t> fileOf;
    for (const MediaItem& item : disc.media)
        if (item.kind == MediaKind::video && fileOf.try_emplace(item.path, files.size()).second)
            files.push_back(item.path);

    const auto found = answersInOrder<std::optional<MediaInfo>>(files.size(), probeLanes(), [&](std::size_t i) {
        std::optional<MediaInfo> info = MediaProbe::info(files[i]);
        if (!info) return info;
        try {
            Passthrough::facts(files[i]);
        } catch (const std::exception&) {
            // Only a head start: the plan asks for the facts again and meets the failure itself.
        }
        return info;
    });

    for (const MediaItem& item : disc.media) {
        if (item.kind != MediaKind::video) continue;
        const std::string file = fs::path(item.path).filename().string();
        const std::optional<MediaInfo>& info = found[fileOf.at(item.path)];
        if (!info)
            throw BuildError::refused("\"" + item.name + "\": " + file +
                                      " is not a video Tamber can read. Import the file again, or convert it first.");
        if (!item.info.audio.empty() && info->audio.empty())
            throw BuildError::refused("\"" + item.name + "\": " + file +
                                      " has no sound, but the Project expects some. Import the file again.");
        // A file replaced by a shorter one, or cut short where the probe can tell: the title
        // would end early, so it is refused now rather than after its encode.
        if (info->duration > 0 && info->duration + 1 < item.trimOut())
            throw BuildError::refused("\"" + item.name + "\": " + file + " now lasts " + fixed(info->duration, 1) +
                                      " s, but the Project plays it to " + fixed(item.trimOut(), 1) +
                                      " s. Import the file again.");
    }
}

// Sound files that are there but that ffmpeg cannot read as sound (a picture renamed, a damaged
// file, a pipe): refused before anything is encoded, in our words, instead of failing minutes into
// the build with ffmpeg's. A music file that is missing is only a warning of the pre-build check
// (the menu or slideshow is then silent) and is left to it.
void refuseUnreadableSounds(const Project& disc) {
    struct Use {
        std::string file;
        std::string where;  // "\"Walk\": sound track Tone.wav", "Menu \"Main\": its music Song.mp3"
    };
    std::vector<Use> uses;
    auto add = [&](const std::string& file, const std::string& where) {
        std::error_code ec;
        if (!file.empty() && fs::exists(file, ec)) uses.push_back({file, where + " " + fs::path(file).filename().string()});
    };
    for (const MediaItem& item : disc.media) {
        for (const SoundTrack& track : item.soundTracks)
            if (track.path) add(*track.path, "\"" + item.name + "\": sound track");
        if (item.slideshow && item.slideshow->music) add(*item.slideshow->music, "\"" + item.name + "\": its music");
    }
    for (const DiscMenu& menu : disc.menus)
        if (menu.music) add(*menu.music, "Menu \"" + menu.name + "\": its music");

    const auto streams = answersInOrder<std::vector<std::string>>(
        uses.size(), probeLanes(), [&](std::size_t i) { return MediaProbe::soundStreams(uses[i].file); });
    for (std::size_t i = 0; i < uses.size(); ++i)
        if (streams[i].empty())
            throw BuildError::refused(uses[i].where +
                                      " is not sound Tamber can read. Choose another file, or convert it first.");
}

std::shared_ptr<BuildContext> context(Project disc, const fs::path& buildFolder,
                                      std::function<void(const std::string&)> log,
                                      std::function<void(const std::string&, double)> progress) {
    const fs::path discFolder = Housekeeping::discFolder(disc, buildFolder);
    const fs::path work = buildFolder / "Work";
    return std::make_shared<BuildContext>(BuildInputs{std::move(disc), work, discFolder, work / "Encoded"},
                                          std::move(log), std::move(progress));
}

namespace {

fs::path writeImage(BuildContext& ctx, const DiscKind::Made& made, const fs::path& into,
                    const std::function<void(double)>& progress, const std::function<bool()>& stopped,
                    const std::function<void()>& beforeSaving) {
    if (made.image == DiscKind::Made::Image::cueSheet && made.cueSheet) return *made.cueSheet;

    const fs::path image = Housekeeping::imageFile(ctx.inputs.project, into);
    Housekeeping::removeOwned(image, into);
    checkRoomForImage(made, into);
    try {
        const UDFImageWriter writer(made.udf, ctx.inputs.project.discLabel);
        writer.write(made.files, made.dirs, image, progress, stopped, beforeSaving);
    } catch (const UDFError& error) {
        throw buildError(error);
    }
    writeLayerBreakFile(ctx, made, image, into);
    return image;
}

// The image written on a thread of its own while the disc is checked: it takes its name only
// after passed(), which then waits for it with the image's progress. Dropped without passed()
// (the check failed, the build stopped), it stops and leaves no image.
class CheckedImage {
public:
    CheckedImage(BuildContext& ctx, const DiscKind::Made& made, const fs::path& into) : ctx_(ctx) {
        const auto progress = [this](double fraction) { written_ = fraction; };
        const auto stopped = [this, &ctx] { return ctx.cancelled() || answer() == Answer::refused; };
        const auto beforeSaving = [this] {
            std::unique_lock lock(mutex_);
            answered_.wait(lock, [this] { return answer_ != Answer::pending; });
            if (answer_ == Answer::refused) throw BuildError::cancelled();
        };
        writing_ = std::async(std::launch::async, [&ctx, &made, into, progress, stopped, beforeSaving] {
            return writeImage(ctx, made, into, progress, stopped, beforeSaving);
        });
    }
    CheckedImage(const CheckedImage&) = delete;
    CheckedImage& operator=(const CheckedImage&) = delete;
    ~CheckedImage() {
        answer(Answer::refused);
        if (writing_.valid()) writing_.wait();  // a refused image's own failure is not the build's
    }

    // Throws what writing the image threw (BuildError).
    fs::path passed() {
        answer(Answer::passed);
        while (writing_.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            ctx_.progress("Writing the disc image", written_);
        ctx_.progress("Writing the disc image", 1);
        return writing_.get();
    }

private:
    enum class Answer { pending, passed, refused };
    Answer answer() {
        std::lock_guard lock(mutex_);
        return answer_;
    }
    void answer(Answer given) {
        {
            std::lock_guard lock(mutex_);
            if (answer_ == Answer::pending) answer_ = given;
        }
        answered_.notify_all();
    }

    BuildContext& ctx_;
    std::mutex mutex_;
    std::condition_variable answered_;
    Answer answer_ = Answer::pending;
    std::atomic<double> written_ = 0;
    std::future<fs::path> writing_;
};

} // namespace

Result run(BuildContext& ctx, const Options& options, const Front& front) {
    const DiscKind* kind = discKind(ctx.inputs.project.format);
    if (!kind || !kind->author) throw BuildError::tool(notInThisVersion(ctx.inputs.project.format));
    refuseWhileAnotherBuilds(ctx.inputs.work.parent_path());
    // Before anything is touched; only the kinds' own encoders read the videos. What ffprobe
    // said of a file stays in the Build folder for the next build.
    ProbeAnswers::keepIn(ctx.inputs.work.parent_path());
    refuseChangedVideos(ctx.inputs.project);
    refuseUnreadableSounds(ctx.inputs.project);
    return run(ctx, *kind, options, front);
}

Result run(BuildContext& ctx, const DiscKind& kind, const Options& options, const Front& front) {
    const fs::path buildFolder = ctx.inputs.work.parent_path();

    const BuildFolderLock held(buildFolder);
    throwIfCancelled(ctx);
    PreviousResults previous(ctx.inputs.project, ctx.inputs.output, buildFolder);

    Result result;
    Housekeeping::Reached reached = Housekeeping::Reached::start;
    try {
        refuseWithoutRoom(ctx, previous, buildFolder, options.output);
        makeFolder(ctx.inputs.work);
        if (ctx.inputs.cache) makeFolder(*ctx.inputs.cache);
        makeFolder(ctx.inputs.output);
        const std::int64_t rate = planRates(ctx);

        result.made = kind.author(ctx, rate);
        reached = Housekeeping::Reached::authored;

        // A disc that fails its check is never made into an image or burned. The image is
        // written while the disc is checked (both only read the finished files) and takes its
        // name only once the check has passed.
        const bool image = options.output != OutputChoice::folder;
        std::optional<CheckedImage> checkedImage;
        if (image && result.made.image != DiscKind::Made::Image::cueSheet)
            checkedImage.emplace(ctx, result.made, buildFolder);
        DiscCheck::run(ctx, result.made, kind);
        throwIfCancelled(ctx);
        reached = Housekeeping::Reached::checked;

        result.report = DiscReport::save(ctx, result.made, &kind);
        if (front.reportSaved) front.reportSaved(result.report);

        result.location = result.made.folder;
        if (image) {
            result.image = checkedImage ? checkedImage->passed() : makeImage(ctx, result.made, buildFolder);
            result.location = *result.image;
            ctx.log("Disc image: " + result.image->string());
        }
        if (options.output == OutputChoice::burn) {
            ctx.progress("Burning the disc", 0);
            if (!front.burn)
                throw BuildError::tool("This version of Tamber cannot burn discs. The disc image is kept, so it can be "
                                       "burned with another program.");
            const BurnRequest request{ctx.inputs.project.name, ctx.inputs.project.format, options.burner,
                                      result.made.image == DiscKind::Made::Image::cueSheet, result.made.layerBreak};
            front.burn(request, ctx, *result.image, buildFolder);
        }
    } catch (const std::exception& error) {
        Housekeeping::cleanUp(error, ctx, reached);
        previous.restore();
        throw;
    }
    previous.drop();
    result.layerBreak = result.made.layerBreak;
    tidyWorkFolder(ctx, options);
    return result;
}

fs::path makeImage(BuildContext& ctx, const DiscKind::Made& made, const fs::path& into) {
    return writeImage(
        ctx, made, into, [&](double fraction) { ctx.progress("Writing the disc image", fraction); },
        [&] { return ctx.cancelled(); }, {});
}

} // namespace tamber::BuildSequence
