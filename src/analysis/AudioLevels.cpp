/*
 * Sound files are measured through ffmpeg, the results are shared between threads, and a project's
 * sounds are judged by them. envelope looks in the store, then among the running measurements, and
 * only then calls measure, so callers asking for the same key at once share one run. sources lists
 * what the disc plays with its range and gain, and problem applies these to an envelope. Gain is
 * thus never part of a stored envelope, and changing a volume needs no new decoding.
 */
#include "analysis/AudioLevels.h"

#include <cerrno>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "analysis/FileKey.h"
#include "media/ToolInput.h"
#include "media/Tools.h"
#include "model/Numbers.h"
#include "model/Words.h"
#include "platform/ChildProcess.h"
#include "platform/PipeIO.h"
#include "platform/WaitGroup.h"

namespace tamber::AudioLevels {

namespace fs = std::filesystem;

namespace {

using Waiting = std::shared_future<std::optional<AudioEnvelope>>;

// At most this many envelopes are kept; the next new one empties the store first.
constexpr std::size_t mostKept = 100;

// Kept envelopes and the measurements under way, by file key. Never freed: the values outlive
// every caller.
struct State {
    // Guards both maps. It is held only for lookups and updates, never while ffmpeg runs or a
    // caller waits for a result.
    std::mutex lock;
    std::map<std::string, AudioEnvelope> kept;
    std::map<std::string, Waiting> running;
};

State& state() {
    static State* shared = new State;
    return *shared;
}

struct Measurement {
    // May hold windows even when finished is false, as when ffmpeg fails partway through the
    // sound.
    std::optional<AudioEnvelope> envelope;
    bool finished = false; // ffmpeg exited 0: the envelope covers the whole sound
};

// One decoding run: the first sound stream as 16 kHz stereo 16-bit WAV on standard output.
Measurement measure(const fs::path& path, ProcessRegistry* children) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    auto running = std::make_shared<ChildProcess>(
        Tools::executable("ffmpeg"),
        std::vector<std::string>{"-v", "error", "-nostdin", "-i", toolInput(path), "-map", "0:a:0", "-vn", "-ac", "2", "-ar",
                        "16000", "-c:a", "pcm_s16le", "-fflags", "+bitexact", "-map_metadata", "-1", "-f", "wav",
                        "pipe:1"});
    ChildProcess& child = *running;
    if (child.launch()) return {};
    if (children) children->started(running);
    WaitGroup drain;
    // The error pipe has to be emptied while the loop below reads the sound: if it filled up,
    // ffmpeg would block writing to it and the output would never end.
    readAll(child.errorFd(), drain, [](std::string_view) {}); // its complaints tell the user nothing

    EnvelopeStream stream;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(child.outputFd(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // End of output and a read error both end the loop; the exit status below decides whether
        // the run counts as finished.
        if (got <= 0) break;
        stream.add(std::string_view(chunk, std::size_t(got)));
    }
    const int status = child.waitForExit();
    drain.wait();
    if (children) children->finished(child);
    return {std::move(stream).finish(), status == 0};
}

double finiteOrZero(std::optional<double> value) { return value && std::isfinite(*value) ? *value : 0.0; }

bool hasMusic(const std::optional<std::string>& music) { return music && !music->empty(); }

} // namespace

std::optional<AudioEnvelope> envelope(const fs::path& path, ProcessRegistry* children) {
    const std::string key = fileKey(path);
    State& s = state();
    Waiting waiting;
    std::shared_ptr<std::promise<std::optional<AudioEnvelope>>> result;
    {
        // Lookup and registration share one locked section. Otherwise two threads could both miss
        // the key and both start ffmpeg.
        std::lock_guard guard(s.lock);
        if (auto hit = s.kept.find(key); hit != s.kept.end()) return hit->second;
        if (auto under = s.running.find(key); under != s.running.end()) {
            waiting = under->second;
        } else {
            result = std::make_shared<std::promise<std::optional<AudioEnvelope>>>();
            waiting = result->get_future().share();
            s.running.emplace(key, waiting);
        }
    }
    // Only the thread that registered the key holds a promise; the others wait here, outside the
    // lock.
    if (!result) return waiting.get();

    Measurement m = measure(path, children);
    {
        // The key leaves running in the same locked section that stores the envelope, so no caller
        // finds it in neither map after a finished run. A partial envelope still goes to this
        // caller and those waiting, but is not kept, so the next request measures again.
        std::lock_guard guard(s.lock);
        s.running.erase(key);
        if (m.envelope && m.finished) {
            if (s.kept.size() >= mostKept) s.kept.clear();
            s.kept[key] = *m.envelope;
        }
    }
    result->set_value(m.envelope);
    return m.envelope;
}

std::optional<AudioEnvelope> cached(const fs::path& path) {
    // The key is made before the lock is taken, so file access does not hold up other threads.
    const std::string key = fileKey(path);
    State& s = state();
    std::lock_guard guard(s.lock);
    if (auto hit = s.kept.find(key); hit != s.kept.end()) return hit->second;
    return std::nullopt;
}

std::vector<Source> sources(const Project& project) {
    std::vector<Source> found;
    for (const MediaItem& item : project.media) {
        const Source::Select select{Source::Select::Kind::media, item.id};
        const double gain = finiteOrZero(item.volume);
        if (item.kind == MediaKind::video) {
            if (item.info.audio.empty()) continue;
            found.push_back({item.name, item.path, item.trimIn(), item.trimOut(), gain, false, select});
        } else if (item.slideshow && hasMusic(item.slideshow->music)) {
            found.push_back({item.name + " (music)", *item.slideshow->music, 0, item.slideshow->duration(), gain,
                             false, select});
        }
    }
    for (const DiscMenu& menu : project.menus) {
        if (!hasMusic(menu.music)) continue;
        // Menu music has no end time and loops, so summary runs to the last window of the file.
        found.push_back({menu.name + " (music)", *menu.music, 0, std::nullopt, finiteOrZero(menu.musicVolume), true,
                         {Source::Select::Kind::menu, menu.id}});
    }
    return found;
}

std::optional<std::string> problem(const AudioEnvelope& envelope, const Source& source) {
    const AudioEnvelope::Summary s = envelope.summary(source.start, source.end, source.gain, source.loop);
    if (!s.audible) return std::nullopt;
    const std::string average = fixed(s.average, 0);
    // Distortion is tested first, so a sound that is both clipped and too loud gets only this
    // warning. With 200 audible windows, 2 at full level make 0.01 and pass, while 3 make 0.015
    // and warn.
    if (s.clipped > 0.01)
        return quoted(source.name) + " will distort: its peaks go past full level" +
               (source.gain > 0 ? " with its volume raised" : "") + ". Lower its volume.";
    if (s.average > -10) return quoted(source.name) + " is much too loud (average " + average + " dB). Lower its volume.";
    if (s.average < -34) return quoted(source.name) + " is much too quiet (average " + average + " dB). Raise its volume.";
    return std::nullopt;
}

} // namespace tamber::AudioLevels
