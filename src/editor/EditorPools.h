#pragma once
// The windows' background workers for what a view asks of files (facts, thumbnails, previews,
// summaries, cards), one owner for all of them, each pool named by what it does and running behind
// the GUI thread. Views start no work of their own: they ask here (or through MediaLookups and
// PictureLoads, which use these pools) and get the answer through their mailbox. Quitting stops
// the pools (drops what has not started, waits for what runs) before the caches they fill go.
#include "platform/MainThread.h"
#include "platform/WorkPool.h"

#include <utility>

namespace tamber {

class EditorPools {
public:
    // The one set of pools of this process; made after the picture cache, so that it is gone
    // before the cache is, however the process ends.
    static EditorPools& shared();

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

    WorkPool lookups{2, Priority::Lookup};     // facts of files: streams, captions, cues, summaries, fonts
    WorkPool extractions{1, Priority::Lookup}; // caption tracks written out, one at a time
    WorkPool pictures{2, Priority::Lookup};    // thumbnails, previews and the menus list's pictures
    WorkPool cards{1, Priority::Lookup};       // a sheet's cards, one at a time in the order asked

private:
    EditorPools() = default;
    ~EditorPools() { stop(); }
};

} // namespace tamber
