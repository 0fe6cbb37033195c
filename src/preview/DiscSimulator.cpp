/*
 * Moves between menus, titles and the stopped screen as a disc player would. perform() carries out
 * a target, mostly through showMenu(), play() or stop(), which each begin with stopAll() so that
 * nothing from the last screen runs on. The end of a title or slideshow reaches finished(), which
 * follows the playlist first, then Play All, then the item's own end action. The clock counts from
 * the trimmed start of a title. publish() emits changed() for one field at a time, so an observer
 * may see a new screen before its selection or message.
 */
#include "preview/DiscSimulator.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tamber {

namespace {

// A menu's moving background plays at most this long before it starts again.
constexpr double longestBackground = 30;
// A slideshow's clock ticks this often; a video's position is read this often.
constexpr double slideInterval = 0.04;
constexpr double positionTick = 0.1;

// A stored time that may drive a timer or a player: finite, not negative, not beyond a timer.
bool usableTime(double seconds) {
    // A stored "nan" or "inf" fails the first test, so it reaches neither a timer nor a player.
    return std::isfinite(seconds) && seconds >= 0 && seconds <= longestWait;
}

// The 0-based chapter playing at t: the last start at or before t + 0.05, or 0.
int chapterAt(const std::vector<double>& starts, double t) {
    // The small allowance covers a position just short of a chapter start: with starts 0, 10 and
    // 20, t = 9.96 is already chapter 1, while 9.9 is still 0. The starts must ascend, as the last
    // match wins.
    int k = 0;
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= t + 0.05) k = int(i);
    return k;
}

} // namespace

Subtitles::Look DiscSimulator::startingLook() {
    Subtitles::Look look;
    look.outline = 1.0;
    return look;
}

DiscSimulator::DiscSimulator(Project project, Players players, SimulatorTime& time, QObject* parent)
    : QObject(parent), project_(std::move(project)), players_(std::move(players)), time_(time) {
    QPointer<DiscSimulator> self(this);
    // This timer runs for the simulator's whole life, and tick() decides whether there is a video
    // position to read. The destructor cancels it through time_, so the time object must outlive
    // the simulator.
    timeObserver_ = time_.every(positionTick, [self] {
        if (self) self->tick();
    });
}

DiscSimulator::~DiscSimulator() {
    time_.cancel(timeObserver_);
    for (Player* p : {players_.title.get(), players_.background.get(), players_.music.get(), players_.sound.get()})
        if (p) p->finished = nullptr;
}

void DiscSimulator::setSelected(std::optional<UUID> id) { publish(selected_, id); }

void DiscSimulator::setPopUpSelected(int index) { publish(popUpSelected_, index); }

const MediaItem* DiscSimulator::playingItem() const {
    if (screen_.kind != Screen::Kind::media) return nullptr;
    return project_.mediaItem(screen_.id);
}

const DiscMenu* DiscSimulator::shownMenu() const {
    if (screen_.kind != Screen::Kind::menu) return nullptr;
    return project_.menu(screen_.id);
}

void DiscSimulator::insertDisc() {
    stopAll();
    playAll_ = false;
    playlist_.reset();
    resumePoint_.reset();
    lastMenu_.reset();
    publish(message_, std::string("First Play"));
    perform(project_.firstPlay);
}

void DiscSimulator::perform(const PlayTarget& target, std::optional<UUID> from) {
    using K = PlayTarget::Kind;
    switch (target.kind) {
    case K::menu:
        // A target whose menu is gone falls back to the first menu. That case never leads back
        // here, so the recursion ends.
        if (project_.menu(target.id)) showMenu(target.id);
        else perform(PlayTarget::firstMenu());
        return;
    case K::media:
    case K::chapter:
        playAll_ = false;
        playlist_.reset();
        // The target's number is used as a 0-based index into the chapter starts.
        play(target.id, target.is(K::chapter) ? target.number : 0);
        return;
    case K::playlist: {
        playAll_ = false;
        const Playlist* list = project_.playlist(target.id);
        const std::vector<MediaItem> items = list ? project_.items(*list) : std::vector<MediaItem>{};
        if (items.empty()) {
            perform(PlayTarget::lastMenu());
            return;
        }
        playlist_ = PlaylistPlace{target.id, 0};
        play(items.front().id, 0);
        return;
    }
    case K::sound:
    case K::subtitles:
        (target.is(K::sound) ? chosenSound_ : chosenSubtitles_) = target.number;
        publish(message_, target.title(project_) + " chosen");
        // Only finished() passes `from`. A title that ended on this choice needs somewhere to go,
        // while a menu button leaves its menu on screen.
        if (from) perform(PlayTarget::lastMenu());
        return;
    case K::firstMenu:
        if (!project_.menus.empty()) {
            showMenu(project_.menus[0].id);
        } else if (!project_.media.empty()) {
            // A disc without menus plays its titles through in order, as Play All does.
            playAll_ = true;
            play(project_.media[0].id, 0);
        } else {
            stop();
        }
        return;
    case K::playAll:
        playAll_ = true;
        playlist_.reset();
        if (!project_.media.empty()) play(project_.media[0].id, 0);
        return;
    case K::nextMedia: {
        const auto& media = project_.media;
        // Without `from` there is no title to count from, so the search is skipped and the last
        // menu follows, just as it does after the last title.
        const auto at = from ? std::find_if(media.begin(), media.end(), [&](const MediaItem& m) { return m.id == *from; })
                             : media.end();
        if (at != media.end() && std::next(at) != media.end()) {
            play(std::next(at)->id, 0);
            return;
        }
        perform(PlayTarget::lastMenu());
        return;
    }
    case K::lastMenu:
        if (lastMenu_ && project_.menu(*lastMenu_)) showMenu(*lastMenu_);
        else if (!project_.menus.empty()) showMenu(project_.menus[0].id);
        else stop();
        return;
    case K::stop:
        stop();
        return;
    case K::resume: {
        if (!resumePoint_ || !project_.mediaItem(resumePoint_->media)) {
            publish(message_, std::string("Nothing to resume"));
            return;
        }
        // Copied first, because the reset on the next line destroys the stored point.
        const ResumePoint point = *resumePoint_;
        resumePoint_.reset();
        play(point.media, 0, point.at);
        // play() leaves playAll_ and playlist_ alone, so the saved values are put back here and
        // the sequence goes on from the resumed title.
        playAll_ = point.playAll;
        playlist_ = point.playlist;
        return;
    }
    }
}

// Entering a menu ends any Play All or playlist. Calling this for the menu already shown starts
// its background, music and time-out afresh.
void DiscSimulator::showMenu(const UUID& id) {
    stopAll();
    const DiscMenu* menu = project_.menu(id);
    if (!menu) return;
    lastMenu_ = id;
    playAll_ = false;
    playlist_.reset();
    publish(screen_, Screen::menu(id));
    const MenuButton* first = firstButton(*menu);
    publish(selected_, first ? std::optional<UUID>(first->id) : std::nullopt);
    publish(activated_, false);
    publish(message_, menu->name);
    showBackground(*menu);
    if (menu->music && players_.music) {
        Player::Load music(*menu->music);
        music.loopFile = true;
        players_.music->load(music);
    }
    startTimeout(*menu);
}

// A moving background loops from its start for its length, at most 30 s. A start or length that
// no player can take (a file may store "inf") gives no range: the whole file loops.
void DiscSimulator::showBackground(const DiscMenu& menu) {
    const MenuBackground::Video* video = menu.background.asVideo();
    if (!video || !players_.background) return;
    Player::Load request(video->path);
    const double length = std::min(video->length, longestBackground);
    // The stored length is tested itself because the cap hides infinity: min(inf, 30) is 30 and
    // would pass for a real length. With start 5 and length 45 the loop runs from 5 to 35.
    if (usableTime(video->start) && std::isfinite(video->length) && length > 0) {
        request.start = video->start;
        request.loop = std::pair{video->start, video->start + length};
    } else {
        request.loopFile = true;
    }
    // A menu with music of its own silences the background video, so the two are not heard
    // together.
    players_.background->setMuted(menu.music.has_value());
    players_.background->load(request);
}

void DiscSimulator::startTimeout(const DiscMenu& menu) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // Such a menu waits without a limit.
    if (!(menu.timeout > 0) || !usableTime(menu.timeout)) return;
    QPointer<DiscSimulator> self(this);
    timeoutTimer_ = time_.after(menu.timeout, [self, id = menu.id, target = menu.timeoutTarget] {
        if (!self) return;
        // Forgotten before perform() runs, so the stopAll() it leads to does not cancel the timer
        // whose callback, and captured target, are still in use.
        self->timeoutTimer_.reset();
        if (self->screen_ == Screen::menu(id)) self->perform(target);
    });
}

// An explicit `at` wins over the chapter, and a chapter outside the list starts at 0: with starts
// 0, 60 and 125, chapter 2 begins at 125 and chapter 3 at 0. playAll_ and playlist_ are left as
// they are, so the caller must set them.
void DiscSimulator::play(const UUID& id, int chapter, std::optional<double> at) {
    stopAll();
    const MediaItem* item = project_.mediaItem(id);
    if (!item) return stop();
    const std::vector<double> starts = item->chapterTimes();
    const double t = at ? *at : (chapter >= 0 && std::size_t(chapter) < starts.size() ? starts[chapter] : 0);
    publish(screen_, Screen::media(id));
    publish(paused_, false);
    publish(clock_, t);
    publish(message_, item->name + " — chapter " + std::to_string(chapterAt(starts, t) + 1));

    QPointer<DiscSimulator> self(this);
    if (item->kind == MediaKind::slideshow) {
        slideOffset_ = t;
        slideStart_ = time_.now();
        if (item->slideshow && item->slideshow->music && players_.music) {
            Player::Load music(*item->slideshow->music, t);
            music.loopFile = item->slideshow->loopMusic;
            players_.music->load(music);
        }
        slideTimer_ = time_.every(slideInterval, [self, id] {
            if (self) self->slideTick(id);
        });
        return;
    }
    Player& title = *players_.title;
    // The player works in the file's time. With a trimIn() of 10, a start at 60 loads at 70, and
    // tick() turns 70 back into 60.
    Player::Load request(item->path, t + item->trimIn());
    request.end = item->trimOut();
    title.load(request);
    startStreams(*item, t);
    title.finished = [self, id] {
        if (self) self->finished(id);
    };
}

// Only a video's clock comes from the title player: during a slideshow it still holds the paused
// position of the video before, and the slideshow's own tick keeps the clock.
void DiscSimulator::tick() {
    const MediaItem* item = playingItem();
    if (!item || item->kind != MediaKind::video || !players_.title) return;
    const double at = players_.title->position();
    if (std::isfinite(at)) publish(clock_, at - item->trimIn());
}

void DiscSimulator::slideTick(const UUID& id) {
    if (paused_) return;
    // The clock is the offset plus the time since slideStart_. Started at 0 when now() is 100, it
    // shows 8 at 108. A pause there stores 8 as the offset, and resuming at 120 moves slideStart_
    // to 120, so 121 shows 9 and the pause is not counted.
    publish(clock_, slideOffset_ + (time_.now() - slideStart_));
    const MediaItem* item = project_.mediaItem(id);
    if (item && clock_ >= item->duration()) finished(id);
}

void DiscSimulator::finished(UUID id) {
    stopAll();
    // A title that has ended leaves nothing to go back to, so a Resume after it finds no point.
    resumePoint_.reset();
    const MediaItem* item = project_.mediaItem(id);
    if (!item) return;
    if (playlist_) {
        if (const Playlist* list = project_.playlist(playlist_->id)) {
            std::vector<MediaItem> items = project_.items(*list);
            // A disc plays at most 30 titles of a playlist.
            if (items.size() > 30) items.resize(30);
            // The index is that of the item just ended. In a list of 35, cut to 30, the item at
            // index 29 gives 30, which is past the end, and the list's end action follows.
            const int next = playlist_->index + 1;
            if (std::size_t(next) < items.size()) {
                const UUID listID = playlist_->id;
                play(items[next].id, 0);
                playlist_ = PlaylistPlace{listID, next};
                return;
            }
            playlist_.reset();
            const PlayTarget end = list->endAction;
            // These three end actions cannot carry on from here: the resume point was cleared
            // above, no title is passed on for the next one to be counted from, and the list
            // itself would start over without end. The last menu takes their place.
            const bool loopsBack = end.is(PlayTarget::Kind::resume) || end.is(PlayTarget::Kind::nextMedia) ||
                                   (end.is(PlayTarget::Kind::playlist) && end.id == list->id);
            perform(loopsBack ? PlayTarget::lastMenu() : end);
            return;
        }
    }
    // During Play All the item's own end action is ignored. The next title follows, or the last
    // menu after the final one.
    if (playAll_) {
        const auto& media = project_.media;
        const auto at = std::find_if(media.begin(), media.end(), [&](const MediaItem& m) { return m.id == id; });
        if (at != media.end()) {
            if (std::next(at) != media.end()) {
                play(std::next(at)->id, 0);
            } else {
                playAll_ = false;
                perform(PlayTarget::lastMenu());
            }
            return;
        }
    }
    // The id goes along so that a "next title" action knows where to count from.
    perform(item->endAction, id);
}

// Ends playback, timers, pop-up and subtitles but leaves screen_, message_, paused_, playAll_ and
// playlist_ to the caller. The title player is only paused and keeps its file, while the other
// players are unloaded. Its callback is cleared so a late ending cannot move the next screen on.
void DiscSimulator::stopAll() {
    if (Player* title = players_.title.get()) {
        title->setPaused(true);
        title->finished = nullptr;
        // A mute left on the title player would otherwise carry over to the next title.
        title->setMuted(false);
    }
    if (players_.background) players_.background->unload();
    if (players_.music) players_.music->unload();
    if (players_.sound) players_.sound->unload();
    publish(popUp_, false);
    cues_.clear();
    publish(subtitles_, std::optional<int>());
    if (timeoutTimer_) time_.cancel(*timeoutTimer_);
    timeoutTimer_.reset();
    if (slideTimer_) time_.cancel(*slideTimer_);
    slideTimer_.reset();
}

void DiscSimulator::stop() {
    stopAll();
    publish(screen_, Screen::stopped());
    publish(message_, std::string(stoppedMessage));
}

// Does nothing on a menu or the stopped screen, so an earlier point survives there. The position
// is the trimmed clock, which play() takes back as `at`.
void DiscSimulator::saveResume() {
    if (screen_.kind != Screen::Kind::media) return;
    resumePoint_ = ResumePoint{screen_.id, clock_, playAll_, playlist_};
}

void DiscSimulator::togglePause() {
    const MediaItem* item = playingItem();
    if (!item) return;
    publish(paused_, !paused_);
    if (item->kind == MediaKind::slideshow) {
        // Pausing freezes the clock in the offset and resuming restarts the count from now.
        // slideTick() returns early in between.
        if (paused_) slideOffset_ = clock_;
        else slideStart_ = time_.now();
        if (players_.music && players_.music->hasFile()) players_.music->setPaused(paused_);
        return;
    }
    players_.title->setPaused(paused_);
    Player* sound = players_.sound.get();
    if (!sound || !sound->hasFile()) return;
    // A separate sound file has a player of its own that can drift from the picture, so it is set
    // to the video's place in file time before it goes on: a trimIn() of 10 and a clock of 60 seek
    // to 70.
    if (!paused_) sound->seek(item->trimIn() + clock_);
    sound->setPaused(paused_);
}

} // namespace tamber
