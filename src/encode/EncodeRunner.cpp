#include "encode/EncodeRunner.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>

#include "outcome/BuildError.h"
#include "encode/EncodeCache.h"
#include "encode/EncodeProgress.h"
#include "encode/EncoderBlocks.h"
#include "encode/FollowedOutput.h"
#include "media/JsonFields.h"
#include "media/Tools.h"
#include "platform/ChildProcess.h"
#include "platform/WorkPool.h"
#include "model/Numbers.h"
#include "model/Utf8.h"
#include "platform/WaitGroup.h"

namespace tamber::Encoder {

namespace fs = std::filesystem;

namespace {

// The command line as the log shows it; the child gets the arguments unquoted.
std::string displayed(const std::vector<std::string>& arguments) {
    std::string line = "ffmpeg";
    for (const auto& argument : arguments) {
        line += ' ';
        line += argument.find(' ') == std::string::npos ? argument : "\"" + argument + "\"";
    }
    return line;
}

std::string lastNonEmptyLine(const std::string& text) {
    size_t end = text.size();
    while (end > 0) {
        size_t start = text.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) return line;
        end = start == 0 ? 0 : start - 1;
    }
    return {};
}

// "out_time_us=1880078" as a fraction of the job's length; none for other lines, for the
// placeholder written before the first frame, and for a job without a length.
std::optional<double> progressOf(std::string_view line, double duration) {
    constexpr std::string_view prefix = "out_time_us=";
    if (line.substr(0, prefix.size()) != prefix || duration <= 0) return std::nullopt;
    auto microseconds = JsonFields::decimal(line.substr(prefix.size()));
    if (!microseconds) return std::nullopt;
    return std::clamp(*microseconds / 1'000'000 / duration, 0.0, 1.0);
}

// "frame=120": how many pictures the encode has made so far.
std::optional<double> picturesOf(std::string_view line) {
    constexpr std::string_view prefix = "frame=";
    if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
    return JsonFields::decimal(line.substr(prefix.size()));
}

// The first input read from a file, by its name, for messages.
std::string sourceName(const EncodeJob& job) {
    for (const auto& input : job.inputs)
        if (!input.empty() && input.back().starts_with("file:"))
            return fs::path(input.back().substr(5)).filename().string();
    return "its video";
}

// A source cut short (an MP4 whose index still promises the whole length, say) decodes without
// an error and would make a short title: its pictures must cover the length, less a second.
void refuseShortPictures(const EncodeJob& job, std::optional<double> pictures, const std::string& label) {
    if (!(job.pictureRate > 0) || !pictures) return;
    const double seconds = *pictures / job.pictureRate;
    if (seconds >= job.duration - 1) return;
    throw BuildError::tool("\"" + label + "\": " + sourceName(job) + " ends after " + fixed(seconds, 1) +
                           " s of pictures, though its length was read as " + fixed(job.duration, 1) +
                           " s; the file may be cut short. Import it again, or convert it first.");
}

// Runs ffmpeg for a job with a complete argument list and waits for it.
void spawn(std::vector<std::string> arguments, const EncodeJob& job, BuildContext& ctx,
           const std::string& label, const Report& report) {
    // Show what runs.
    ctx.log(displayed(arguments));

    // The output through the job's filter, when it has one.
    std::optional<FollowedOutput> followed;
    if (job.outputFilter) {
        followed.emplace(ctx.inputs.work / ("." + job.output.filename().string() + ".stream"),
                     [&job](ByteSource& bytes) { job.outputFilter(bytes, job.output); });
        arguments.back() = followed->path().string();
        // Written in order as into a pipe: a format that would seek back over bytes the filter
        // has read already writes as it does for a pipe.
        arguments.insert(arguments.end() - 1, {"-seekable", "0"});
    }

    // Launch, registered with the build so that a cancel ends it.
    auto child = std::make_shared<ChildProcess>(Tools::executable("ffmpeg"), arguments);
    if (job.stdinFrames) child->useInputPipe();
    if (std::error_code failure = child->launch()) {
        throw std::system_error(failure, "Could not start " + child->executable().string());
    }
    ctx.started(child);
    if (followed) followed->stopWriterWith([child] { child->terminate(); });

    // Progress lines from standard output, the error text whole.
    WaitGroup readers;
    std::optional<double> pictures;
    readLines(child->outputFd(), readers, [&](std::string_view line) {
        if (auto fraction = progressOf(line, job.duration)) report(*fraction);
        if (auto made = picturesOf(line)) pictures = made;
    });
    std::string errors;
    readAll(child->errorFd(), readers, [&errors](std::string_view chunk) { errors.append(chunk); });

    // Frames on this thread while the readers drain the output.
    std::exception_ptr framesFailure;
    if (job.stdinFrames) {
        try {
            job.stdinFrames(child->inputFd());
        } catch (...) {
            framesFailure = std::current_exception();
        }
        child->closeInput();
    }

    // Wait for the child and its output, then unregister it.
    const int status = child->waitForExit();
    readers.wait();
    ctx.finished(*child);
    const std::exception_ptr filterFailure = followed ? followed->finish() : nullptr;

    // Judge the run; a filter that failed ended ffmpeg's writing, so its reason comes first.
    if (ctx.cancelled()) throw BuildError::cancelled();
    if (filterFailure) {
        try {
            std::rethrow_exception(filterFailure);
        } catch (const std::system_error& e) {
            throw BuildError::tool("Could not write " + job.output.filename().string() + " while making " + label +
                                   ": " + e.code().message());
        }
    }
    if (status != 0) {
        const std::string text = repairUtf8(errors);
        if (!text.empty()) ctx.log(text);
        const std::string last = lastNonEmptyLine(text);
        throw BuildError::tool("The encoder stopped while making " + label + ": " +
                               (last.empty() ? "error " + std::to_string(status) : last));
    }
    if (framesFailure) std::rethrow_exception(framesFailure);
    refuseShortPictures(job, pictures, label);
}

void removePassLogs(const fs::path& passLog) {
    const std::string prefix = passLog.filename().string();
    std::error_code ec;
    std::vector<fs::path> logs;
    for (fs::directory_iterator entries(passLog.parent_path(), ec), end; !ec && entries != end; entries.increment(ec)) {
        if (entries->path().filename().string().rfind(prefix, 0) == 0) logs.push_back(entries->path());
    }
    for (const auto& log : logs) fs::remove(log, ec);
}

// How many jobs may run at once.
class Permits {
public:
    explicit Permits(int count) : free_(std::max(count, 1)) {}
    void acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [this] { return free_ > 0; });
        --free_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            ++free_;
        }
        available_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable available_;
    int free_;
};

} // namespace

std::optional<fs::path> cacheEntry(const EncodeJob& job, const BuildContext& ctx) {
    if (!ctx.inputs.cache) return std::nullopt;
    std::vector<std::string> material = job.arguments();
    if (job.twoPass) material.push_back("two passes");
    const auto key = EncodeCache::key(material, job, ctx.inputs.work);
    if (!key) return std::nullopt;
    return *ctx.inputs.cache / (*key + job.output.extension().string());
}

int filterThreads(int cores, int running) { return std::max(1, cores / std::max(1, running)); }

std::vector<size_t> startOrder(const std::vector<LabelledJob>& jobs) {
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return jobs[a].job.duration > jobs[b].job.duration; });
    return order;
}

void run(const EncodeJob& job, BuildContext& ctx, const std::string& label, const Report& report, int filterThreads) {
    const Report tell = report ? report : [&ctx, &label](double fraction) { ctx.progress(label, fraction); };

    // Not cancelled, room left, the job's own preparation.
    if (ctx.cancelled()) throw BuildError::cancelled();
    ctx.checkRoom();
    if (job.prepare) job.prepare();

    // The command line; the key leaves out the thread count.
    const std::vector<std::string> arguments = job.arguments(filterThreads);

    // An earlier build's result.
    const std::optional<fs::path> entry = cacheEntry(job, ctx);
    if (entry) {
        ctx.useKey(entry->stem().string());
        std::error_code ec;
        if (fs::is_regular_file(*entry, ec)) {
            EncodeCache::clone(*entry, job.output);
            ctx.log(label + ": reused from an earlier build (nothing changed)");
            tell(1.0);
            return;
        }
    }

    // Preparation that only a real encode needs.
    if (job.prepareOnMiss) job.prepareOnMiss(ctx);

    // A new file, never written through a link to a cache entry an earlier build left here.
    std::error_code stale;
    fs::remove(job.output, stale);

    // One pass, or two with a pass log that never outlives the job.
    auto withOutput = [&](std::vector<std::string> list) {
        list.push_back(job.output.string());
        return list;
    };
    if (!job.twoPass) {
        spawn(withOutput(arguments), job, ctx, label, tell);
    } else {
        const fs::path passLog = ctx.inputs.work / (job.output.stem().string() + "-pass");
        auto pass = [&](const char* number) {
            auto list = arguments;
            list.insert(list.end(), {"-pass", number, "-passlogfile", passLog.string()});
            return withOutput(std::move(list));
        };
        try {
            spawn(pass("1"), job, ctx, label, [&](double fraction) { tell(fraction * 0.5); });
            spawn(pass("2"), job, ctx, label, [&](double fraction) { tell(0.5 + fraction * 0.5); });
        } catch (...) {
            removePassLogs(passLog);
            throw;
        }
        removePassLogs(passLog);
    }

    // Keep the result for later builds; a failure to keep it costs only time later.
    if (entry) {
        try {
            EncodeCache::store(job.output, *entry);
        } catch (const std::exception&) {
        }
    }

    // The job is done: its whole share of the progress.
    tell(1.0);
}

void runAll(const std::vector<LabelledJob>& jobs, BuildContext& ctx, int width, const std::string& what,
            const Finish& finish) {
    const int cores = BuildContext::activeCores();
    // A single job reports under its own label, with the whole machine to itself.
    if (jobs.size() <= 1 && !finish) {
        if (!jobs.empty()) run(jobs.front().job, ctx, jobs.front().label, {}, filterThreads(cores, 1));
        return;
    }
    if (jobs.empty()) return;

    // Shared state of the list, behind the runner's own lock (taken before the context's).
    std::mutex lock;
    std::exception_ptr firstError;
    const std::optional<Lanes> lanes = hybridLanes(jobs);
    std::vector<double> durations;
    for (const auto& entry : jobs) durations.push_back(entry.job.duration);
    EncodeProgress progress(durations, what, EncodeProgress::suffix(jobs.size(), width, lanes.has_value()),
                            jobs.front().label);
    Permits permits(width);
    WorkPool finishing{1};
    const size_t side = lanes ? 2 : std::min(jobs.size(), size_t(std::max(width, 1)));
    const int threads = filterThreads(cores, int(side));

    auto stopped = [&] {
        std::lock_guard guard(lock);
        return firstError || ctx.cancelled();
    };
    // Only the first failure counts; it ends the jobs still running, unless it is the cancel itself.
    auto record = [&](std::exception_ptr error, bool buildError) {
        {
            std::lock_guard guard(lock);
            if (firstError) return;
            firstError = error;
        }
        if (!(buildError && ctx.cancelled())) ctx.stopAll();
    };
    auto guarded = [&](const std::function<void()>& work) {
        try {
            work();
            return true;
        } catch (const BuildError&) {
            record(std::current_exception(), true);
        } catch (...) {
            record(std::current_exception(), false);
        }
        return false;
    };
    // One job with its share of the progress, then its finishing step.
    auto runJob = [&](size_t position, const EncodeJob& job) {
        auto report = [&, position](double fraction) {
            std::pair<std::string, double> stage;
            {
                std::lock_guard guard(lock);
                stage = progress.report(position, fraction);
            }
            ctx.progress(stage.first, stage.second);
        };
        if (!guarded([&] { run(job, ctx, jobs[position].label, report, threads); }) || !finish) return;
        finishing.async([&, position] {
            if (stopped()) return;
            guarded([&] { finish(position); });
        });
    };

    // With lanes: one worker per lane, each taking its jobs in order.
    auto lane = [&](const std::vector<size_t>& positions, bool software) {
        for (size_t position : positions) {
            if (stopped()) continue;
            EncodeJob job = jobs[position].job;
            if (software) job.format = softwareVariant(job.format).value_or(job.format);
            runJob(position, job);
        }
    };

    WaitGroup group;  // made last, so its threads end before anything they use is gone
    // A thread that cannot be started fails the list like a job, after the others have ended.
    guarded([&] {
        if (lanes) {
            ctx.log("Encoding with the hardware encoder and x264 side by side: " +
                    std::to_string(lanes->hardware.size()) + " on the hardware encoder, " +
                    std::to_string(lanes->software.size()) + " with x264");
            if (!lanes->hardware.empty()) group.go([&] { lane(lanes->hardware, false); });
            if (!lanes->software.empty()) group.go([&] { lane(lanes->software, true); });
            return;
        }
        // Without lanes: up to `width` jobs at once, the longest first, so that a long title
        // does not run alone at the end while the short ones fill the gaps beside it.
        for (size_t position : startOrder(jobs)) {
            permits.acquire();
            if (stopped()) {
                permits.release();
                return;
            }
            group.go([&, position] {
                runJob(position, jobs[position].job);
                permits.release();
            });
        }
    });

    // Every job and every finishing step.
    group.wait();
    finishing.wait();

    // The first failure is the result; a cancel that caused none still ends the run.
    if (firstError) std::rethrow_exception(firstError);
    if (ctx.cancelled()) throw BuildError::cancelled();
}

void spawnTool(const std::vector<std::string>& arguments, double duration, BuildContext& ctx,
               const std::string& label) {
    EncodeJob job;
    job.duration = duration;
    job.output = "/dev/null";
    spawn(arguments, job, ctx, label, [&ctx, &label](double fraction) { ctx.progress(label, fraction); });
}

} // namespace tamber::Encoder
