#pragma once
// The windows' background workers for what a view asks of files (facts, thumbnails, previews,
// summaries, cards, still frames, sound levels), owned by the open document's controller, each
// pool named by what it does and all of them at one priority. The lookups, pictures and levels
// give way to an import's probes (WorkPool::Precedence). Views start no work of their own:
// they ask here (or through MediaLookups, PictureLoads and ViewerMedia, which use these pools)
// and get the answer through their mailbox. Quitting stops the pools (drops what has not
// started, waits for what runs) before the caches they fill go.
#include "platform/MainThread.h"
#include "platform/WorkPool.h"

#include <QImage>

#include <array>
#include <functional>
#include <utility>

namespace tamber {

class EditorPools {
public:
    // Every pool runs at `priority`: Lookup in the windows, behind the GUI thread and a build.
    explicit EditorPools(Priority priority = Priority::Lookup);
    ~EditorPools() { stop(); }
    EditorPools(const EditorPools&) = delete;
    EditorPools& operator=(const EditorPools&) = delete;

    Priority priority() const { return priority_; }

    // Drops the queued work of every pool, then waits for the work that runs.
    void stop();
    // Returns when every piece of work asked for so far has ended (tests).
    void waitForAll();

    // Answers `question` on the pool and hands the answer to `done` through the asker's mailbox,
    // which drops it once the asker has gone. An asker that only wants its newest answer keeps a
    // ticket and compares it in `done`.
    template <class Question, class Done>
    static void ask(WorkPool& pool, MainThreadMailbox::Post post, Question question, Done done) {
        pool.async([post = std::move(post), question = std::move(question), done = std::move(done)] {
            auto answer = question();
            post([done, answer = std::move(answer)] { done(answer); });
        });
    }
    // A fact a view waits for (a project's summary, the fonts present), asked on the lookup pool.
    template <class Question, class Done>
    void lookUp(MainThreadMailbox::Post post, Question question, Done done) {
        ask(lookups, std::move(post), std::move(question), std::move(done));
    }
    // A small picture a list shows, drawn on the picture pool.
    void picture(MainThreadMailbox::Post post, std::function<QImage()> draw, std::function<void(const QImage&)> done) {
        ask(pictures, std::move(post), std::move(draw), std::move(done));
    }

    WorkPool lookups;     // facts of files: streams, captions, cues, summaries, fonts
    WorkPool extractions; // caption tracks written out, one at a time
    WorkPool pictures;    // thumbnails (the timeline's too), previews and the menus list's pictures
    WorkPool cards;       // a sheet's cards, one at a time in the order asked
    WorkPool frames;      // the frames of a slideshow that plays, one at a time, never behind a card
    WorkPool grabs;       // the viewer's still frames: one at a time, only the newest counts
    WorkPool levels;      // sound-level envelopes: a clip chosen while another is measured need not wait
    WorkPool drawings;    // menu and highlight pictures of the viewer, the preview and the timeline

private:
    std::array<WorkPool*, 8> all();

    Priority priority_;
};

} // namespace tamber
