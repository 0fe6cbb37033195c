/*
 * Runs slow file reads as jobs on the editor's pools and posts each result back to the view that
 * asked. The jobs own copies of their inputs, so they never reach into the open project. Read
 * failures in the stream, caption, cue and fact lookups are caught inside the job, and the
 * callback is still posted. Extractions also share a set of busy destinations, claimed before the
 * job is queued and freed on the main thread when it ends. The verdict functions queue nothing and
 * answer directly from the item and project they are given.
 */
#include "editor/MediaLookups.h"

#include "editor/EditorPools.h"
#include "encode/EncoderTarget.h"
#include "encode/Passthrough.h"
#include "media/MediaProbe.h"
#include "media/MediaThumbnail.h"
#include "pipeline/BitratePlan.h"
#include "pipeline/DiscKinds.h"
#include "subtitles/SubtitlesCues.h"

#include <exception>
#include <system_error>

namespace tamber::MediaLookups {

namespace {

// The destinations being written now; touched on the main thread only.
std::set<std::filesystem::path>& running() {
    // Built on the first call and kept for the life of the process, so extractions started from
    // different views see the same claims.
    static std::set<std::filesystem::path> set;
    return set;
}

} // namespace

const std::set<std::string>& audioExtensions() { return MediaProbe::audioExtensions; }

// A failed read leaves the list empty and done still runs, so the caller cannot tell a silent file
// from an unreadable one.
void soundStreams(EditorPools& pools, Post post, const std::filesystem::path& file,
                  std::function<void(std::vector<std::string>)> done) {
    pools.lookups.async([post = std::move(post), file, done = std::move(done)] {
        std::vector<std::string> labels;
        try {
            labels = MediaProbe::soundStreams(file);
        } catch (const std::exception&) {
        }
        post([done, labels] { done(labels); });
    });
}

void captionTracks(EditorPools& pools, Post post, const std::filesystem::path& file,
                   std::function<void(std::vector<Captions::Track>)> done) {
    pools.lookups.async([post = std::move(post), file, done = std::move(done)] {
        std::vector<Captions::Track> tracks;
        try {
            tracks = Captions::tracks(file);
        } catch (const std::exception&) {
        }
        post([done, tracks] { done(tracks); });
    });
}

void cueCounts(EditorPools& pools, Post post, std::vector<std::filesystem::path> files,
               std::function<void(std::vector<std::optional<size_t>>)> done) {
    pools.lookups.async([post = std::move(post), files = std::move(files), done = std::move(done)] {
        std::vector<std::optional<size_t>> counts;
        for (const auto& file : files) {
            try {
                // Each file adds exactly one entry, since a throwing read never reaches this
                // push_back. With the second of three files unreadable, the result might be 12,
                // none, 40, still matching the input by index.
                counts.push_back(Subtitles::read(file).size());
            } catch (const std::exception&) {
                counts.push_back(std::nullopt);
            }
        }
        post([done, counts] { done(counts); });
    });
}

bool extracting(const std::filesystem::path& destination) { return running().count(destination) > 0; }

bool extractCaptions(EditorPools& pools, Post post, const std::filesystem::path& movie, int track,
                     const std::filesystem::path& destination,
                     std::function<void(std::optional<int>, std::string)> done) {
    // One insert both tests and claims the destination: second is false when the path is already
    // in the set.
    if (!running().insert(destination).second) return false;
    // The end is posted to the main thread whatever the asker's mailbox does, so the
    // destination is let go even when the view that asked has gone.
    auto release = [destination] { running().erase(destination); };
    pools.extractions.async([post = std::move(post), movie, track, destination, done = std::move(done), release] {
        std::optional<int> cues;
        std::string error;
        try {
            std::error_code failed;
            std::filesystem::create_directories(destination.parent_path(), failed);
            // The error code is tested rather than the return value, because create_directories
            // also returns false when the folder already exists.
            if (failed) throw std::runtime_error(failed.message());
            cues = Captions::extract(movie, track, destination);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The destination is freed before done is posted, so a callback that asks extracting() or
        // starts again on the same path is not refused by this finished job.
        postToApplication([release, post, done, cues, error] {
            release();
            post([done, cues, error] { done(cues, error); });
        });
    });
    return true;
}

// The copy decision is made against the project as forTitle adapts it to this item, while the
// double rate is asked of the project itself. A null plan simply leaves copiedByPlan false.
Verdict verdict(const MediaItem& item, const Project& project, const BitratePlan* plan) {
    Verdict v;
    const Project title = project.forTitle(item);
    const Passthrough::Decision decision = Passthrough::decide(item, title, kindFacts(title));
    v.video = decision.video;
    v.audio = decision.audio;
    v.reason = decision.reason;
    v.doubleRate = Encoder::doubleRate(item, project);
    v.copiedByPlan = plan && plan->copies.count(item.id) > 0;
    return v;
}

bool doubleRate(const MediaItem& item, const Project& project) { return Encoder::doubleRate(item, project); }

// The facts themselves are not passed on; done only signals that the attempt is over, even when it
// failed.
void gatherFacts(EditorPools& pools, Post post, const std::string& path, std::function<void()> done) {
    pools.lookups.async([post = std::move(post), path, done = std::move(done)] {
        try {
            Passthrough::facts(path);
        } catch (const std::exception&) {
        }
        post(done);
    });
}

void thumbnail(EditorPools& pools, Post post, const MediaItem& item, int max, std::function<void(QImage)> done) {
    pools.pictures.async([post = std::move(post), item, max, done = std::move(done)] {
        QImage picture = mediaThumbnail(item, max);
        post([done, picture] { done(picture); });
    });
}

} // namespace tamber::MediaLookups
