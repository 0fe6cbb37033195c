#include "platform/MpvPlayer.h"

#include "model/Numbers.h"
#include "platform/MpvPictures.h"

#include <mpv/client.h>

#include <QTimer>

#include <clocale>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace tamber {

namespace {

constexpr std::uint64_t timeReply = 1;
// The time is told at most 25 times a second.
constexpr std::chrono::milliseconds tellEvery{40};

// libmpv refuses to start unless numbers are read and written the C way; Qt set the user's
// locale when the application started, so it is put back for numbers before each handle.
void useCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

const char* roleName(MpvPlayer::Role role) {
    switch (role) {
    case MpvPlayer::Role::title: return "title";
    case MpvPlayer::Role::background: return "background";
    case MpvPlayer::Role::music: return "music";
    case MpvPlayer::Role::sound: return "sound";
    case MpvPlayer::Role::viewer: return "viewer";
    case MpvPlayer::Role::menuPreview: return "menu preview";
    }
    return "title";
}

// Handles ending off the thread that let them go. Ending one waits for mpv's threads to stop (the
// decoders, the video output, the core), which takes the longer the busier the machine is; a
// window that lets a player go (another menu shown, a preview closed) must not wait for that.
// The program's exit waits a while for those still ending.
class Endings {
public:
    static Endings& shared() {
        // Never destroyed: an ending still running when the exit gives up on it keeps its lock.
        static Endings* const endings = new Endings;
        return *endings;
    }
    void add(mpv_handle* mpv, MpvPictures* pictures) {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        std::thread([this, mpv, pictures] {
            delete pictures;
            mpv_terminate_destroy(mpv);
            std::lock_guard lock(mutex_);
            --running_;
            ended_.notify_all();
        }).detach();
    }
    void waitAtExit() {
        std::unique_lock lock(mutex_);
        ended_.wait_for(lock, std::chrono::seconds(5), [this] { return running_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
};

struct WaitForEndingsAtExit {
    ~WaitForEndingsAtExit() { Endings::shared().waitAtExit(); }
} waitForEndingsAtExit;

} // namespace

void MpvPlayer::endLater(mpv_handle* mpv, MpvPictures* pictures) { Endings::shared().add(mpv, pictures); }

int MpvPlayer::decodingThreads() { return int(std::max(1u, std::thread::hardware_concurrency())); }

MpvPlayer::MpvPlayer(Role role, const std::string& audioOutput, QObject* parent)
    : MpvPlayer(role, audioOutput, QSize(), parent) {}

MpvPlayer::MpvPlayer(Role role, const std::string& audioOutput, QSize pictureSize, QObject* parent)
    : QObject(parent), role_(role), audioOutput_(audioOutput), pictureSize_(pictureSizeFor(pictureSize)) {
    position_ = NAN;
    // Every preview plays a title, so a libmpv that cannot start is said at once; the other
    // roles start their handle only when a menu or title first needs it.
    if (role == Role::title && !started())
        throw std::runtime_error("The video player library (libmpv) could not start.");
}

bool MpvPlayer::started() {
    if (mpv_) return true;
    useCNumbers();
    mpv_ = mpv_create();
    if (!mpv_) return false;
    const std::pair<const char*, std::string> options[] = {
        {"config", "no"},   {"load-scripts", "no"}, {"ytdl", "no"},      {"input-default-bindings", "no"},
        // mpv's own scripts each start a Lua state on a thread of their own with every handle.
        {"load-stats-overlay", "no"}, {"load-osd-console", "no"}, {"load-auto-profiles", "no"},
        {"osc", "no"},      {"idle", "yes"},        {"hr-seek", "yes"},  {"vo", pictureSize_.isEmpty() ? "null" : "libmpv"},
        {"terminal", "no"}, {"audio-display", "no"},
        // Subtitles and messages are ours to draw: mpv draws neither into the picture.
        {"sub-auto", "no"}, {"sid", "no"}, {"osd-level", "0"},
        {"keepaspect", role_ == Role::viewer || role_ == Role::menuPreview ? "yes" : "no"},
        // Kept shape and full pan-and-scan: the picture is scaled to cover the view, never boxed.
        {"panscan", role_ == Role::menuPreview ? "1.0" : "0.0"},
        // Without a sound device (or its server) the picture still plays, and the file's end is
        // its end: mpv would otherwise end it as failed and no end would ever be told.
        {"audio-fallback-to-null", "yes"},
        // 4K and 10-bit video only keeps real time with every core decoding, slices and frames.
        {"vd-lavc-threads", std::to_string(decodingThreads())}};
    for (const auto& [name, value] : options) mpv_set_option_string(mpv_, name, value.c_str());
    if (!audioOutput_.empty()) mpv_set_option_string(mpv_, "ao", audioOutput_.c_str());
    // Music and a separate sound file have no picture worth decoding.
    if (role_ == Role::music || role_ == Role::sound) mpv_set_option_string(mpv_, "vid", "no");
    mpv_set_option_string(mpv_, "title", roleName(role_));
    if (mpv_initialize(mpv_) < 0) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return false;
    }
    if (!pictureSize_.isEmpty()) startPictures();
    mpv_observe_property(mpv_, timeReply, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_set_wakeup_callback(
        mpv_,
        [](void* self) {
            auto* player = static_cast<MpvPlayer*>(self);
            player->mailbox_.post([player] { player->drain(); });
        },
        this);
    set("mute", muted_ ? "yes" : "no");
    set("volume", shortest(volume_ * 100));
    return true;
}

void MpvPlayer::startPictures() {
    pictures_ = std::make_unique<MpvPictures>(mpv_, [this](QImage frame, QSize size, std::uint64_t generation) {
        // On the drawing thread: only hop over; the main thread drops what is out of date.
        mailbox_.post([this, frame = std::move(frame), size, generation] {
            if (size != pictureSize_ || generation != generation_) return;
            emit picture(frame);
        });
    });
    pictures_->setSize(pictureSize_);
    pictures_->setGeneration(generation_);
}

QSize MpvPlayer::pictureSizeFor(QSize wanted) {
    if (wanted.isEmpty() || wanted.width() <= maxPictureWidth) return wanted;
    const int height = std::max(1, int(std::lround(double(wanted.height()) * maxPictureWidth / wanted.width())));
    return {maxPictureWidth, height};
}

void MpvPlayer::setPictureSize(QSize size) {
    size = pictureSizeFor(size);
    if (size.isEmpty() || size == pictureSize_) return;
    const bool first = pictureSize_.isEmpty();
    pictureSize_ = size;
    if (!first) {
        if (pictures_) pictures_->setSize(size);
        return;
    }
    // The output is chosen when the handle starts: one already started on the null output
    // starts again.
    if (!mpv_) return;
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    endLater(mpv_, nullptr);
    mpv_ = nullptr;
    current_ = -1;
    loadedCurrent_ = false;
    hasFile_ = false;
    position_ = NAN;
    started();
}

void MpvPlayer::newFile() {
    ++generation_;
    if (pictures_) pictures_->setGeneration(generation_);
    if (!pictureSize_.isEmpty()) emit picture(QImage());
}

void MpvPlayer::reportTime() {
    if (!timeChanged || !std::isfinite(position_)) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastTold_ >= tellEvery) {
        lastTold_ = now;
        timeChanged(position_);
        return;
    }
    // Too soon after the last: the newest time is told once the limit allows, so a seek while
    // paused is never lost.
    if (tellLater_) return;
    tellLater_ = true;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(tellEvery - (now - lastTold_));
    QTimer::singleShot(std::max<std::chrono::milliseconds::rep>(1, wait.count()), this, [this] {
        tellLater_ = false;
        reportTime();
    });
}

MpvPlayer::~MpvPlayer() {
    if (!mpv_) return;
    // After this returns libmpv calls no more; events already posted die with this object.
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    if (pictures_) pictures_->stopDrawing();
    // The render context goes before its handle, both off this thread.
    endLater(mpv_, pictures_.release());
}

void MpvPlayer::set(const char* name, const std::string& value) {
    if (mpv_) mpv_set_property_string(mpv_, name, value.c_str());
}

void MpvPlayer::command(std::initializer_list<const char*> args) {
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    if (!mpv_) return;
    // Run in order with the property writes and loads around it: an asynchronous "stop" could
    // land after the file loaded next.
    mpv_command(mpv_, argv.data());
}

void MpvPlayer::startAhead() {
    if (mpv_ || startAheadAsked_) return;
    startAheadAsked_ = true;
    // Opening the library here would hold this thread far longer than the start it saves.
    const bool waiting = afterLibraryOpens([post = mailbox_.poster(), this] { post([this] { started(); }); });
    if (!waiting) started();
}

bool MpvPlayer::loadAfterLibrary(const Load& request) {
    if (mpv_ || role_ == Role::title) return false;
    const bool waiting = waitingForLibrary_.has_value();
    waitingForLibrary_ = request;
    if (waiting) return true;
    const bool ahead = afterLoadAhead([post = mailbox_.poster(), this] {
        post([this] {
            auto request = std::exchange(waitingForLibrary_, std::nullopt);
            if (!request) return;
            // A sound stream chosen meanwhile is the file's, which only now loads.
            const auto stream = wantedStream_;
            load(*request);
            if (stream) setSoundStream(*stream);
        });
    });
    if (!ahead) waitingForLibrary_.reset();
    return ahead;
}

void MpvPlayer::load(const Load& request) {
    // Starting a handle before libmpv has loaded would wait for the load on this thread.
    if (loadAfterLibrary(request)) {
        wantedStream_.reset();
        hasFile_ = true;
        position_ = NAN;
        newFile();
        return;
    }
    // Without libmpv nothing plays, as with a file that cannot be played.
    if (!started()) return;
    // Per-file options are set before the file is named, so it starts where and how it should.
    set("start", shortest(request.start));
    set("end", request.end ? shortest(*request.end) : "none");
    set("ab-loop-a", request.loop ? shortest(request.loop->first) : "no");
    set("ab-loop-b", request.loop ? shortest(request.loop->second) : "no");
    set("loop-file", request.loopFile ? "inf" : "no");
    set("pause", request.paused ? "yes" : "no");
    // A sound stream chosen for the file before stays with mpv unless put back.
    set("aid", "auto");
    wantedStream_.reset();
    pendingSeek_.reset();
    loadedCurrent_ = false;
    position_ = NAN;
    hasFile_ = true;
    newFile();
    const std::string file = request.file.string();
    const char* argv[] = {"loadfile", file.c_str(), "replace", nullptr};
    mpv_node result;
    current_ = -1;
    if (mpv_command_ret(mpv_, argv, &result) < 0) return;
    if (result.format == MPV_FORMAT_NODE_MAP)
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::string(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                current_ = result.u.list->values[i].u.int64;
    mpv_free_node_contents(&result);
}

void MpvPlayer::unload() {
    waitingForLibrary_.reset();
    current_ = -1;
    loadedCurrent_ = false;
    hasFile_ = false;
    position_ = NAN;
    wantedStream_.reset();
    newFile();
    command({"stop"});
}

void MpvPlayer::setPaused(bool paused) {
    if (waitingForLibrary_) waitingForLibrary_->paused = paused;
    set("pause", paused ? "yes" : "no");
}

void MpvPlayer::seek(double seconds) {
    if (!std::isfinite(seconds)) return;
    ++seeks_;
    if (waitingForLibrary_) {
        waitingForLibrary_->start = seconds;
        return;
    }
    // mpv refuses a seek while the file is still opening: it is made once the file has loaded.
    if (hasFile_ && !loadedCurrent_) {
        pendingSeek_ = seconds;
        return;
    }
    seekNow(seconds);
}

void MpvPlayer::seekNow(double seconds) {
    const std::string at = shortest(seconds);
    command({"seek", at.c_str(), "absolute+exact"});
}

void MpvPlayer::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    set("mute", muted ? "yes" : "no");
}

void MpvPlayer::setVolume(double volume) {
    if (!std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0, 1.0);
    // A property write waits for mpv's core, which may be busy opening a file: views that tell
    // the volume on every refresh must not wait for a volume mpv already has.
    if (volume == volume_) return;
    volume_ = volume;
    set("volume", shortest(volume_ * 100));
}

void MpvPlayer::setSoundStream(int stream) {
    wantedStream_ = stream;
    if (loadedCurrent_) applySoundStream();
}

// Stream k of the file is mpv's sound track k + 1, when the file has that many.
void MpvPlayer::applySoundStream() {
    if (!mpv_ || !wantedStream_ || *wantedStream_ < 0) return;
    mpv_node tracks;
    if (mpv_get_property(mpv_, "track-list", MPV_FORMAT_NODE, &tracks) < 0) return;
    int sounds = 0;
    if (tracks.format == MPV_FORMAT_NODE_ARRAY)
        for (int i = 0; i < tracks.u.list->num; ++i) {
            const mpv_node& track = tracks.u.list->values[i];
            if (track.format != MPV_FORMAT_NODE_MAP) continue;
            for (int k = 0; k < track.u.list->num; ++k)
                if (std::string(track.u.list->keys[k]) == "type" && track.u.list->values[k].format == MPV_FORMAT_STRING &&
                    std::string(track.u.list->values[k].u.string) == "audio")
                    ++sounds;
        }
    mpv_free_node_contents(&tracks);
    if (*wantedStream_ < sounds) set("aid", std::to_string(*wantedStream_ + 1));
}

std::string MpvPlayer::property(const char* name) const {
    if (!mpv_) return {};
    char* value = mpv_get_property_string(mpv_, name);
    if (!value) return {};
    std::string text(value);
    mpv_free(value);
    return text;
}

void MpvPlayer::drain() {
    while (mpv_) {
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
        handle(*event);
    }
}

void MpvPlayer::handle(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* change = static_cast<const mpv_event_property*>(event.data);
        if (event.reply_userdata != timeReply || !hasFile_) return;
        position_ = change->format == MPV_FORMAT_DOUBLE ? *static_cast<const double*>(change->data) : NAN;
        reportTime();
        return;
    }
    case MPV_EVENT_START_FILE:
        starting_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        return;
    case MPV_EVENT_FILE_LOADED:
        // The event names no entry: it belongs to the file that started last.
        if (current_ < 0 || starting_ != current_) return;
        loadedCurrent_ = true;
        applySoundStream();
        if (pendingSeek_) seekNow(*std::exchange(pendingSeek_, std::nullopt));
        return;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end->playlist_entry_id != current_ || current_ < 0) return;
        current_ = -1;
        loadedCurrent_ = false;
        if (end->reason != MPV_END_FILE_REASON_EOF) return;
        if (finished) finished();
        return;
    }
    default:
        return;
    }
}

} // namespace tamber
