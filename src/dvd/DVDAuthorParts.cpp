#include "dvd/DVDAuthorParts.h"

#include "dvd/DVDKind.h"

#include "outcome/BuildError.h"
#include "encode/EncoderTarget.h"
#include "encode/EncodeRunner.h"
#include "encode/EncoderTitleJobs.h"
#include "encode/PartJoin.h"
#include "encode/Repeatable.h"
#include "media/JsonFields.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace tamber::DVDAuthor {

namespace {

// The buffer level a part after the first assumes at its start, as a fraction of the buffer.
// The encoder spends a full buffer's worth at once at a start, down to a few kilobits; the part
// before may have left the real buffer short of full, so a later part counts on half of it.
// The join is checked either way.
constexpr double laterPartBuffer = 0.5;

std::int64_t optionValue(const std::vector<std::string>& args, const std::string& option) {
    auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end() || found + 1 == args.end()) return 0;
    return JsonFields::wholeNumber(*(found + 1)).value_or(0);
}

std::string titleFile(std::size_t media, const std::string& rest) {
    return "title" + std::to_string(media + 1) + rest;
}

// The joined multiplex of a title. With every part's key known, it is keyed by those keys
// instead of by the joined picture's bytes, which need not be made to look it up (and which a
// long title has too many of to hash).
EncodeJob joinedTitleJob(const PartedTitle& title, const BuildContext& ctx) {
    const MediaItem& item = ctx.inputs.project.media[title.media];
    const Project own = ctx.inputs.project.forTitle(item);
    EncodeJob job = Encoder::joinedJob(item, own, dvdFacts(own), title.joined, title.whole.job.output, ctx.inputs.work, Subtitles::StreamWriter{});
    if (title.partKeys.empty()) return job;
    job.unhashedInput = title.joined.string();
    job.cacheExtra += " joined parts";
    for (std::size_t k = 0; k < title.parts.size(); ++k)
        job.cacheExtra += " " + title.partKeys[k] + "@" + std::to_string(title.parts[k].firstFrame);
    return job;
}

bool inCache(const EncodeJob& job, const BuildContext& ctx) {
    if (job.prepare) job.prepare();
    const auto entry = Encoder::cacheEntry(job, ctx);
    std::error_code ec;
    return entry && std::filesystem::is_regular_file(*entry, ec);
}

// Each part's key; none when one of them cannot be cached.
std::vector<std::string> partKeys(const std::vector<LabelledJob>& parts, const BuildContext& ctx) {
    std::vector<std::string> keys;
    for (const LabelledJob& part : parts) {
        if (part.job.prepare) part.job.prepare();
        const auto entry = Encoder::cacheEntry(part.job, ctx);
        if (!entry) return {};
        keys.push_back(entry->stem().string());
    }
    return keys;
}

} // namespace

std::vector<PartedTitle> splitTitles(std::vector<LabelledJob>& jobs, const std::vector<std::optional<std::size_t>>& titleOf,
                                     const BuildContext& ctx, const Encoder::PartRules& rules) {
    // Where parts begin follows the machine's cores; a reproducible build must not.
    if (Encoder::repeatable()) return {};
    const Project& project = ctx.inputs.project;
    std::vector<Encoder::PartTitle> facts(jobs.size());
    for (std::size_t j = 0; j < jobs.size() && j < titleOf.size(); ++j) {
        if (!titleOf[j]) continue;
        const MediaItem& item = project.media[*titleOf[j]];
        const Encoder::Target t = Encoder::target(project.forTitle(item), item);
        facts[j] = {item.duration(), t.fps, t.pal ? 15 : 18, item.chapterTimes(), true};
    }
    const auto parts = Encoder::partsOf(facts, int(jobs.size()), ctx.encodeWidth(), rules);

    std::vector<PartedTitle> titles;
    std::vector<LabelledJob> run;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        // Whole when it is not split, or when an earlier build found its parts would not join.
        if (parts[j].empty() || inCache(jobs[j].job, ctx)) {
            run.push_back(std::move(jobs[j]));
            continue;
        }
        const std::size_t m = *titleOf[j];
        const MediaItem& item = project.media[m];
        const Project own = project.forTitle(item);
        PartedTitle title;
        title.media = m;
        title.parts = parts[j];
        title.bufferSize = optionValue(jobs[j].job.format, "-bufsize");
        title.peakRate = optionValue(jobs[j].job.format, "-maxrate");
        title.joined = ctx.inputs.work / titleFile(m, "-joined.m2v");
        const std::string count = std::to_string(parts[j].size());
        std::vector<LabelledJob> partJobs;
        for (std::size_t k = 0; k < parts[j].size(); ++k) {
            const auto file = ctx.inputs.work / titleFile(m, "-part" + std::to_string(k + 1) + ".m2v");
            title.files.push_back(file);
            partJobs.push_back({Encoder::partJob(jobs[j].job, item, own, dvdFacts(own), parts[j][k], laterPartBuffer, file),
                                "Encoding " + item.name + " (part " + std::to_string(k + 1) + " of " + count + ")"});
        }
        title.whole = std::move(jobs[j]);
        title.partKeys = partKeys(partJobs, ctx);
        title.reused = !title.partKeys.empty() && inCache(joinedTitleJob(title, ctx), ctx);
        if (!title.reused) std::move(partJobs.begin(), partJobs.end(), std::back_inserter(run));
        titles.push_back(std::move(title));
    }
    jobs = std::move(run);
    return titles;
}

std::vector<LabelledJob> finishTitles(const std::vector<PartedTitle>& titles, BuildContext& ctx) {
    std::vector<LabelledJob> jobs;
    for (const PartedTitle& title : titles) {
        if (ctx.cancelled()) throw BuildError::cancelled();
        const MediaItem& item = ctx.inputs.project.media[title.media];
        if (title.reused) {
            jobs.push_back({joinedTitleJob(title, ctx), "Joining " + item.name});
            continue;
        }
        const Project own = ctx.inputs.project.forTitle(item);
        const double fps = Encoder::target(own, item).fps;
        const std::filesystem::path& joined = title.joined;
        std::vector<std::int64_t> firstFrames;
        for (const Encoder::Part& part : title.parts) firstFrames.push_back(part.firstFrame);

        std::vector<std::vector<std::int64_t>> perPart;
        try {
            perPart = Encoder::joinParts(title.files, firstFrames, fps, joined);
        } catch (const std::system_error& e) {
            throw BuildError::tool("Cannot join the parts of " + item.name + ": " + e.what());
        }
        std::error_code ignored;
        for (const auto& file : title.files) std::filesystem::remove(file, ignored);

        // Every part but the last must hold all its pictures, or the joined title would skip.
        bool complete = true;
        std::vector<std::int64_t> bits;
        for (std::size_t k = 0; k < perPart.size(); ++k) {
            const auto expected = std::size_t(title.parts[k].frames);
            if (perPart[k].size() != expected && (k + 1 < perPart.size() || perPart[k].size() > expected)) complete = false;
            bits.insert(bits.end(), perPart[k].begin(), perPart[k].end());
        }
        const auto underflow = Encoder::bufferUnderflow(bits, title.bufferSize, title.peakRate, fps);
        if (!complete || underflow) {
            ctx.log(item.name + ": encoded whole after all; its parts " +
                    (complete ? "would empty a player's buffer at picture " + std::to_string(*underflow + 1)
                           : std::string("do not hold the pictures planned")));
            std::filesystem::remove(joined, ignored);
            jobs.push_back(title.whole);
            continue;
        }
        ctx.log(item.name + ": encoded in " + std::to_string(title.parts.size()) + " parts side by side, joined");
        jobs.push_back({joinedTitleJob(title, ctx), "Joining " + item.name});
    }
    return jobs;
}

} // namespace tamber::DVDAuthor
