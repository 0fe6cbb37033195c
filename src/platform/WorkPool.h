#pragma once
// Work items run side by side, but never more at once than the pool's width; the rest wait in
// the order they came. Threads are made only while there is work for them. A pool of width one
// is a serial queue: its items run one at a time, in order. Its workers run at the pool's
// priority, and so do the children they start.
//
// A pool may give way: while any WorkPool::Precedence lives (work the user waits for as a whole,
// such as an import's probes) it starts none of its queued items but those put first, which
// someone is waiting for; items already running go on.
#include "platform/Priority.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tamber {

class WorkPool {
public:
    // A width of 0 takes the number of processor cores. A pool at the Caller priority runs at
    // that of the thread that hands it the work which starts a worker.
    explicit WorkPool(std::size_t width = 0, Priority priority = Priority::Caller);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Held while work that goes before every pool that gives way is under way; copies of a
    // shared one hold it until the last goes.
    class Precedence {
    public:
        Precedence();
        ~Precedence();
        Precedence(const Precedence&) = delete;
        Precedence& operator=(const Precedence&) = delete;
    };

    void async(std::function<void()> work);
    // Ahead of every item still queued, and never held back: a caller is waiting for it.
    void asyncFirst(std::function<void()> work);
    // From now on the pool holds its queued items back while a Precedence lives.
    void giveWay();
    // Returns when every queued item has run.
    void wait();
    // Drops the items not yet started; those running go on (their owner stops them its own way).
    void cancel();
    std::size_t width() const { return width_; }

private:
    struct Item {
        std::function<void()> work;
        bool first = false;
    };
    void add(Item item);
    void drain();
    bool mayStart() const;
    static void precedenceEnded();

    std::size_t width_;
    Priority priority_;
    bool givesWay_ = false;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::condition_variable turn_;  // a held worker's: the precedence ended or its queue changed
    std::deque<Item> queue_;
    std::size_t running_ = 0;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> ended_; // workers past their last item, to be joined
};

} // namespace tamber
