#pragma once
// What the media inspector asks of a video's file, off the main thread on the editor's pools,
// each answer handed back through the asking view's mailbox (dropped once the view has gone): its
// sound streams and caption tracks, the picture facts behind the copy-or-encode verdict, its
// thumbnail, the cues of subtitle files, and caption tracks written out as SRT.
#include "analysis/Captions.h"
#include "model/Project.h"
#include "platform/MainThread.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tamber {
struct BitratePlan;
class EditorPools;
}

namespace tamber::MediaLookups {

using Post = MainThreadMailbox::Post;

// "wav", "aif", … : the sound files a track may be made of.
const std::set<std::string>& audioExtensions();

// One label per sound stream of the file, stream 0 first ("Sound 2: AC-3 5.1, fra").
void soundStreams(EditorPools& pools, Post post, const std::filesystem::path& file,
                  std::function<void(std::vector<std::string>)> done);
// The file's caption tracks; none for a file that cannot be read.
void captionTracks(EditorPools& pools, Post post, const std::filesystem::path& file,
                   std::function<void(std::vector<Captions::Track>)> done);

// How many cues each file holds, in order; none for a file that cannot be read.
void cueCounts(EditorPools& pools, Post post, std::vector<std::filesystem::path> files,
               std::function<void(std::vector<std::optional<size_t>>)> done);

// Writes the movie's caption track as an SRT file (a temporary file renamed into place), then
// hands back the number of cues written, or the sentence of what failed. Refused (false, and
// nothing started) while an extraction to the same destination runs. Main thread only.
bool extractCaptions(EditorPools& pools, Post post, const std::filesystem::path& movie, int track,
                     const std::filesystem::path& destination,
                     std::function<void(std::optional<int> cues, std::string error)> done);
bool extracting(const std::filesystem::path& destination);

// The copy-or-encode verdict of a video under the project and its plan, from the facts already
// gathered (never probes).
struct Verdict {
    bool video = false;
    bool audio = false;
    std::string reason;
    bool copiedByPlan = false;
    bool doubleRate = false;
};
bool doubleRate(const MediaItem& item, const Project& project);
Verdict verdict(const MediaItem& item, const Project& project, const BitratePlan* plan);
// Gathers the file's stream facts for later verdicts, then calls done.
void gatherFacts(EditorPools& pools, Post post, const std::string& path, std::function<void()> done);

// The item's picture at most `max` pixels on its longer side; null when it has none.
void thumbnail(EditorPools& pools, Post post, const MediaItem& item, int max, std::function<void(QImage)> done);

} // namespace tamber::MediaLookups
