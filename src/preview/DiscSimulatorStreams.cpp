// Sound and subtitle streams of a playing title, and the Blu-ray pop-up menu over it.
#include "preview/DiscSimulator.h"

#include "model/FormatTime.h"

#include <QPointer>

#include <cmath>

namespace tamber {

namespace {

// Entries per row of the pop-up grid, which is filled row by row: entry 5 sits in the second row,
// second column.
constexpr int popUpColumns = 4;

} // namespace

// Carries the viewer's earlier choices over to a starting title. Sound 0 is the title's own and k
// is soundTracks[k - 1], so a choice of 3 on a title with one track plays 1; chosenSound_ stays 3
// for a later title.
void DiscSimulator::startStreams(const MediaItem& item, double t) {
    const int tracks = int(item.soundTracks.size());
    publish(sound_, chosenSound_ ? std::min(*chosenSound_, tracks) : 0);
    std::optional<int> shown;
    // Without a choice the first track marked shownAtStart wins. A choice of -1 (off) or one past
    // the last track leaves the subtitles off.
    if (!chosenSubtitles_) {
        for (std::size_t i = 0; i < item.subtitles.size(); ++i)
            if (item.subtitles[i].shownAtStart) {
                shown = int(i);
                break;
            }
    } else if (*chosenSubtitles_ >= 0 && std::size_t(*chosenSubtitles_) < item.subtitles.size()) {
        shown = *chosenSubtitles_;
    }
    publish(subtitles_, shown);
    // loadCues reads subtitles_ and setSound reads sound_, so both must be published before these
    // calls.
    loadCues(item);
    setSound(item, t);
}

// Fills cues_ from the selected track. With subtitles off it falls back to the first forced track,
// while subtitles_ stays empty, so the state still reads as off.
void DiscSimulator::loadCues(const MediaItem& item) {
    const SubtitleTrack* track = nullptr;
    if (subtitles_ && *subtitles_ >= 0 && std::size_t(*subtitles_) < item.subtitles.size()) {
        track = &item.subtitles[std::size_t(*subtitles_)];
    } else if (!subtitles_) {
        for (const SubtitleTrack& s : item.subtitles)
            if (s.forced) {
                track = &s;
                break;
            }
    }
    if (!track) {
        cues_.clear();
        publish(subtitleLook_, startingLook());
        return;
    }
    try {
        // When this throws, the track's look is still published below, only without cues.
        cues_ = Subtitles::discCues(*track, item);
    } catch (const std::exception&) {
        // A subtitle file that cannot be read shows nothing; the editor reports it elsewhere.
        cues_.clear();
    }
    publish(subtitleLook_, Subtitles::Look(*track));
    emit changed();
}

// Sound comes either from a stream of the title's own file or from a separate file on the sound
// player. Unloading and unmuting first undoes the previous choice, so two sounds never play
// together and a muted title is heard again.
void DiscSimulator::setSound(const MediaItem& item, double t) {
    if (players_.sound) players_.sound->unload();
    Player& title = *players_.title;
    title.setMuted(false);
    const SoundTrack* track = sound_ >= 1 && std::size_t(sound_) <= item.soundTracks.size()
                                  ? &item.soundTracks[std::size_t(sound_) - 1]
                                  : nullptr;
    if (track && track->path && !track->path->empty()) {
        // The title is silenced even when there is no sound player to take over.
        title.setMuted(true);
        if (!players_.sound) return;
        // The clock counts from the trimmed start, the file from its own: at t = 10 with a trim-in
        // of 5 the sound starts at 15.
        Player::Load request(*track->path, t + item.trimIn());
        // A track changed during a pause must wait with the picture.
        request.paused = paused_;
        players_.sound->load(request);
        return;
    }
    // A track without a path is a stream inside the title's file; sound 0 has no track and selects
    // stream 0.
    if (title.hasFile()) title.setSoundStream(track ? track->stream : 0);
}

std::vector<std::vector<Subtitles::Run>> DiscSimulator::subtitleLines() const {
    // The end is exclusive: of two cues meeting at 5.0, the second shows at 5.0. Where cues
    // overlap, the first in the list wins.
    for (const Subtitles::Cue& cue : cues_)
        if (cue.start <= clock_ && cue.end > clock_) return cue.lines;
    return {};
}

// Indexed like sound_: entry 0 is the title's own language, entry k belongs to soundTracks[k - 1].
std::vector<std::string> DiscSimulator::soundNames(const MediaItem& item) const {
    std::vector<std::string> names{Language::find(item.language).name};
    for (const SoundTrack& t : item.soundTracks) names.push_back(t.lang().name + (t.commentary ? " commentary" : ""));
    return names;
}

void DiscSimulator::audioKey() {
    const MediaItem* item = playingItem();
    if (!item || item->kind != MediaKind::video) return;
    const std::vector<std::string> names = soundNames(*item);
    const int count = int(names.size());
    // The own sound always has a name, so count is at least 1. With two extra tracks the key steps
    // 0, 1, 2 and back to 0.
    publish(sound_, (sound_ + 1) % count);
    chosenSound_ = sound_;
    setSound(*item, clock_);
    publish(message_, "Sound " + std::to_string(sound_ + 1) + "/" + std::to_string(count) + ": " +
                          names[std::size_t(sound_)]);
}

void DiscSimulator::subtitleKey() {
    const MediaItem* item = playingItem();
    if (!item || item->kind != MediaKind::video) return;
    const int count = int(item->subtitles.size());
    if (count == 0) {
        publish(message_, std::string("No subtitles"));
        return;
    }
    // The cycle runs from off through each track and back to off: with two tracks, off, 0, 1, off.
    const int next = subtitles_ ? *subtitles_ + 1 : 0;
    publish(subtitles_, next < count ? std::optional<int>(next) : std::nullopt);
    // Off is stored as -1, because an unset choice would let the next title turn on its
    // shownAtStart track.
    chosenSubtitles_ = subtitles_.value_or(-1);
    loadCues(*item);
    if (!subtitles_) {
        publish(message_, std::string("Subtitles Off"));
        return;
    }
    publish(message_, "Subtitles " + std::to_string(*subtitles_ + 1) + "/" + std::to_string(count) + ": " +
                          item->subtitles[std::size_t(*subtitles_)].lang().name);
}

// Builds the list afresh on every call: chapters, menu, sounds, subtitles. popUpSelected_ is an
// index into this order, so drawing, moving and entering must all use the same list.
std::vector<DiscSimulator::PopUpEntry> DiscSimulator::popUpEntries() {
    const MediaItem* playing = playingItem();
    if (!project_.format.isBluray() || !project_.popUpMenu || !playing) return {};
    // The actions capture this copy, so they don't depend on the pointer from playingItem()
    // staying valid.
    const MediaItem item = *playing;
    const bool video = item.kind == MediaKind::video;
    // Turns null when the simulator is destroyed, which makes an action kept longer do nothing.
    QPointer<DiscSimulator> self(this);
    std::vector<PopUpEntry> entries;

    const std::vector<double> starts = item.chapterTimes();
    // A lone chapter start offers nowhere to jump, so it gets no entry.
    if (starts.size() >= 2) {
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            std::string name;
            // A chapter's stored time counts from the file's start, the chapter start from the
            // trimmed start: the two meet once the trim-in is taken off.
            for (const Chapter& c : video ? item.chapters : std::vector<Chapter>{})
                if (std::abs(c.time - item.trimIn() - starts[i]) < 0.01) {
                    name = c.name;
                    break;
                }
            // The label already begins with the number, so a default name such as "Chapter 3"
            // would only repeat it.
            if (name == "Chapter " + number) name.clear();
            entries.push_back({number + "  " + (name.empty() ? "" : name + "  ") + formatTime(starts[i]),
                               [self, id = item.id, i] {
                                   if (self) self->play(id, int(i));
                               }});
        }
    }
    if (!project_.menus.empty())
        entries.push_back({"Menu", [self] {
                               if (self) self->perform(PlayTarget::lastMenu());
                           }});
    if (video && !item.soundTracks.empty()) {
        const std::vector<std::string> names = soundNames(item);
        for (std::size_t k = 0; k < names.size(); ++k) {
            std::string label = "Sound: " + names[k];
            entries.push_back({label, [self, item, k, label] {
                                   if (!self) return;
                                   // The same order as in audioKey: setSound acts on the sound_
                                   // published here.
                                   self->publish(self->sound_, int(k));
                                   self->chosenSound_ = int(k);
                                   self->setSound(item, self->clock_);
                                   self->publish(self->message_, label);
                               }});
        }
    }
    if (video && !item.subtitles.empty()) {
        entries.push_back({"Subtitles Off", [self, item] {
                               if (!self) return;
                               self->publish(self->subtitles_, std::optional<int>());
                               self->chosenSubtitles_ = -1;
                               self->loadCues(item);
                               self->publish(self->message_, std::string("Subtitles Off"));
                           }});
        for (std::size_t j = 0; j < item.subtitles.size(); ++j) {
            std::string label = "Subtitles: " + item.subtitles[j].lang().name;
            entries.push_back({label, [self, item, j, label] {
                                   if (!self) return;
                                   self->publish(self->subtitles_, std::optional<int>(int(j)));
                                   self->chosenSubtitles_ = int(j);
                                   self->loadCues(item);
                                   self->publish(self->message_, label);
                               }});
        }
    }
    return entries;
}

void DiscSimulator::popUpKey() {
    if (screen_.kind != Screen::Kind::media) return;
    if (popUp_) {
        publish(popUp_, false);
        return;
    }
    if (!popUpEntries().empty()) {
        // Reset before opening, so the menu never appears with the selection of its last use.
        publish(popUpSelected_, 0);
        publish(popUp_, true);
        return;
    }
    publish(message_, std::string(project_.format.isBluray() ? "This title has no pop-up menu"
                                                            : "Pop-up menus are a Blu-ray feature"));
}

// Moves within the grid without wrapping around.
void DiscSimulator::popUpMove(Direction direction) {
    const int n = int(popUpEntries().size());
    if (n == 0) return;
    int c = popUpSelected_;
    switch (direction) {
    // Down from above a short last row lands on the last entry: with 6 entries, 3 goes to 5.
    case Direction::down: c = std::min(c + popUpColumns, n - 1); break;
    case Direction::up: c = c > popUpColumns - 1 ? c - popUpColumns : c; break;
    case Direction::left: c = c % popUpColumns == 0 ? c : c - 1; break;
    // Right stops at the row's last column and at the last entry, which may come earlier.
    case Direction::right: c = c % popUpColumns == popUpColumns - 1 || c + 1 == n ? c : c + 1; break;
    }
    publish(popUpSelected_, c);
}

void DiscSimulator::popUpEnter() {
    std::vector<PopUpEntry> entries = popUpEntries();
    // The list may have changed since the selection was made, so the index is checked against the
    // new one.
    if (popUpSelected_ < 0 || std::size_t(popUpSelected_) >= entries.size()) return;
    // Closed before the action runs, since the action may start another title or a menu. The local
    // list keeps the action alive meanwhile.
    publish(popUp_, false);
    entries[std::size_t(popUpSelected_)].action();
}

} // namespace tamber
