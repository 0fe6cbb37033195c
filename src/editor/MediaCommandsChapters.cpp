// Chapter marks: one at the playhead, or marks every N minutes inside the kept part, placed at
// once or moved onto scene changes found on a worker. Every edit leaves the marks sorted and
// named by position.
#include "analysis/SceneDetect.h"
#include "editor/Fields.h"
#include "editor/MediaCommands.h"
#include "editor/MenuEdits.h"
#include "model/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tamber {
namespace {

// The most chapter starts (the title's own start included) one title of the disc kind carries.
int chapterStartLimit(DiscFormat format) {
    if (format == DiscFormat::vcd) return 499;
    if (format.isBluray()) return 998;
    return 98;
}

// How many marks every `interval` seconds from start, each strictly before end − 5 s, would
// make; worked out without making them, so a tiny interval cannot run away.
double plainMarkCount(double start, double end, double interval) {
    // From 0 to 605 s every 300 s the span is 600, so ceil(2) - 1 gives one mark, at 300; the one
    // at 600 is not before the limit. With an end of 606 the span is 601 and ceil(2.003) - 1 gives
    // two.
    const double span = end - 5 - start;
    if (span <= 0) return 0;
    return std::max(0.0, std::ceil(span / interval) - 1);
}

// The first mark lies one interval after the start, which is itself no mark. The loop ends only
// for an interval above zero, so autoChapters checks the interval and the count before calling
// this.
std::vector<double> plainTimes(double start, double end, double interval) {
    std::vector<double> times;
    for (int k = 1;; ++k) {
        // Multiplied out from the start each time, so rounding errors do not add up over many
        // marks.
        const double t = start + k * interval;
        if (t >= end - 5) break;
        times.push_back(t);
    }
    return times;
}

// Sorting comes first because the names follow the position; marks at equal times keep their
// former order.
void sortAndName(MediaItem& item) {
    std::stable_sort(item.chapters.begin(), item.chapters.end(),
                     [](const Chapter& a, const Chapter& b) { return a.time < b.time; });
    renameChapters(item);
}

} // namespace

void MediaCommands::addChapter(const UUID& media, double time) {
    const auto index = document_.mediaIndex(media);
    if (!index || !document_.openProject()) return;
    const MediaItem& item = document_.openProject()->media[size_t(*index)];
    if (item.kind == MediaKind::slideshow) return;
    // Written as a negation so that a time that is not a number is refused too. The limit comes
    // from the whole file, not the kept part: in a 10 s file, 9.5 is already too late.
    if (!(time < item.info.duration - 0.5)) {
        document_.setStatus("The playhead is past the end of " + item.name + ": no chapter added");
        return;
    }
    document_.edit("Add Chapter", [&](Project& p) {
        MediaItem& target = p.media[size_t(*index)];
        // With a mark at 10 s, a time of 10.4 adds nothing while 10.5 does.
        const bool near = std::any_of(target.chapters.begin(), target.chapters.end(),
                                      [&](const Chapter& c) { return std::abs(c.time - time) < 0.5; });
        if (near || time <= 0.3) return;
        target.chapters.push_back(Chapter{UUID::random(), time, ""});
        sortAndName(target);
    });
}

void MediaCommands::autoChapters(const UUID& media, double minutes, AutoChapters how) {
    const bool replace = how.marks == AutoChapters::Marks::replace;
    const auto index = document_.mediaIndex(media);
    if (!index || !document_.openProject()) return;
    const MediaItem& item = document_.openProject()->media[size_t(*index)];
    if (item.kind == MediaKind::slideshow) return;
    // A tiny or non-finite interval would otherwise add marks by the million.
    if (!std::isfinite(minutes) || minutes <= 0) {
        document_.setStatus("Chapters need an interval of more than 0 minutes: no chapters were added");
        return;
    }
    const double interval = minutes * 60;
    const double start = item.trimIn();
    const double end = item.trimOut();
    const int limit = chapterStartLimit(document_.openProject()->format);
    const double kept = replace ? 0 : double(item.chapters.size());
    const double count = plainMarkCount(start, end, interval);
    // The extra one is the title's own start: with a limit of 98 and 10 marks kept, 87 new ones
    // fit and 88 do not. A finite number of minutes can still overflow to infinity when multiplied
    // by 60, hence the check on the interval.
    if (!std::isfinite(interval) || count + kept + 1 > limit) {
        document_.setStatus("Chapters every " + shortest(minutes) + " minutes would give " + item.name + " more than the " +
                  std::to_string(limit) + " chapters a " + std::string(document_.openProject()->format.label()) +
                  " title can have: no chapters were added");
        return;
    }

    // Shared by both placings. It holds copies and looks the item up again by id, since a scene
    // search ends later, when the item may have moved in the list or gone.
    auto apply = [this, media, replace](const std::vector<double>& times) {
        const auto at = document_.mediaIndex(media);
        if (!at || !document_.openProject()) return;
        document_.edit("Auto Chapters", [&](Project& p) {
            MediaItem& target = p.media[size_t(*at)];
            // Cleared before the new marks are compared, so that an old mark cannot keep a new one
            // out.
            if (replace) target.chapters.clear();
            for (double t : times) {
                // The marks just added count as well: at an interval of 0.5 s, the one at 0.5 goes
                // in, 1.0 is skipped and 1.5 goes in.
                const bool near = std::any_of(target.chapters.begin(), target.chapters.end(),
                                              [&](const Chapter& c) { return std::abs(c.time - t) < 1; });
                if (!near) target.chapters.push_back(Chapter{UUID::random(), t, ""});
            }
            sortAndName(target);
        });
    };

    if (how.placing == AutoChapters::Placing::everyInterval) {
        apply(plainTimes(start, end, interval));
        return;
    }
    const UUID run = UUID::random();
    // From here on an earlier search no longer matches, so its result is dropped even if it is
    // already on its way. The new search gets a child group of its own, because stopping the old
    // group must not end the new children.
    sceneRun_ = run;
    if (sceneChildren_) sceneChildren_->stop();
    sceneChildren_ = std::make_shared<ChildGroup>();
    document_.setFindingScenes(media);
    // Name and path are copied for the worker, since item refers into the project, which can
    // change while the search runs.
    const std::string name = item.name;
    document_.setStatus("Finding the scene changes in " + name + "\u2026");
    const std::filesystem::path file = item.path;
    // The worker shares ownership of its child group, which therefore outlives the member being
    // replaced by a newer search.
    scenes_.go([this, run, file, start, end, interval, name, apply, children = sceneChildren_] {
        const auto cuts = SceneDetect::cuts(file, start, end, children.get());
        const auto times = SceneDetect::chapterTimes(cuts, start, end, interval);
        document_.post([this, run, name, apply, cuts, times] {
            // A search stopped, or a project closed, since: its result counts no more.
            if (sceneRun_ != run || !document_.findingScenes()) return;
            sceneRun_.reset();
            document_.setFindingScenes(std::nullopt);
            apply(times);
            // A time within 0.01 s of a cut counts as placed on it; the others are marks that
            // stayed off the scene changes.
            const auto atCut = std::count_if(times.begin(), times.end(), [&](double t) {
                return std::any_of(cuts.begin(), cuts.end(), [&](const SceneDetect::Cut& c) { return std::abs(c.time - t) < 0.01; });
            });
            document_.setStatus(name + ": " + std::to_string(times.size()) + " chapters, " + std::to_string(atCut) +
                      " at scene changes (" + std::to_string(cuts.size()) + " found)");
        });
    });
}

void MediaCommands::stopFindingScenes() {
    // Without a search running, nothing is touched and the status line keeps its text.
    if (!document_.findingScenes()) return;
    // Forgetting the run makes the posted result return early, should the worker have finished
    // already.
    sceneRun_.reset();
    if (sceneChildren_) sceneChildren_->stop();
    document_.setFindingScenes(std::nullopt);
    document_.setStatus("Stopped finding scene changes: no chapters were changed");
}

void MediaCommands::waitForSceneSearches() { scenes_.wait(); }

MediaCommands::~MediaCommands() {
    if (sceneChildren_) sceneChildren_->stop();
    // The workers use this object, so their searches must end before its members are destroyed.
    scenes_.wait();
}

void MediaCommands::renameChapter(const UUID& media, const UUID& chapter, const std::string& name) {
    if (!document_.openProject()) return;
    // The chapter's id is the merge key, so typing in another chapter's name starts a step of its
    // own.
    document_.change("Rename Chapter", chapter, [&](Project& p) {
        for (MediaItem& m : p.media.mut())
            if (m.id == media)
                for (Chapter& c : m.chapters)
                    if (c.id == chapter) c.name = name;
    });
}

void MediaCommands::moveChapter(const UUID& media, const UUID& chapter, double time, Press press) {
    if (!document_.openProject()) return;
    // Ending the merging first keeps a new press out of the previous step, although both use the
    // same key; a repeat skips this and joins the step.
    if (press == Press::fresh) document_.endMerging();
    document_.change("Move Chapter", "chapter-key-" + chapter.text(), [&](Project& p) {
        MediaItem* m = Find::media(p, media);
        if (!m) return;
        for (Chapter& each : m->chapters)
            if (each.id == chapter) each.time = time;
        // Only sorted, not renamed: a mark that passes its neighbour takes its name along.
        std::stable_sort(m->chapters.begin(), m->chapters.end(), [](const Chapter& a, const Chapter& b) { return a.time < b.time; });
    });
}

void MediaCommands::removeChapter(const UUID& media, const UUID& chapter) {
    // An id that matches no mark erases nothing.
    editItem("Remove Chapter", media,
             [&](MediaItem& m) { std::erase_if(m.chapters, [&](const Chapter& c) { return c.id == chapter; }); });
}

void MediaCommands::clearChapters(const UUID& media) {
    editItem("Clear Chapters", media, [](MediaItem& m) { m.chapters.clear(); });
}

} // namespace tamber
