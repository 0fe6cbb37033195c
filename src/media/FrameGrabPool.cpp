// Keyed jobs over a bounded WorkPool. A job lives in the table from its first request until its
// callbacks have been handed the picture; later requests for the key join its waiters.
#include "media/FrameGrabPool.h"

#include "media/ImageCache.h"

#include <QByteArrayView>

#include <algorithm>
#include <future>

#include <sched.h>

namespace tamber {

struct FrameGrabPool::Ticket::Waiter {
    std::mutex mutex;  // held while the callback runs, so a ticket dropped meanwhile waits for it
    Done done;
};

FrameGrabPool::Ticket& FrameGrabPool::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        reset();
        waiter_ = std::move(other.waiter_);
    }
    return *this;
}

FrameGrabPool::Ticket::~Ticket() { reset(); }

void FrameGrabPool::Ticket::reset() {
    if (!waiter_) return;
    {
        std::lock_guard hold(waiter_->mutex);
        waiter_->done = nullptr;
    }
    waiter_.reset();
}

namespace {

thread_local const FrameGrabPool* runningIn = nullptr;

} // namespace

std::size_t FrameGrabPool::defaultWidth() {
    cpu_set_t set;
    std::size_t cores = std::thread::hardware_concurrency();
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    return std::clamp<std::size_t>(cores, 1, 4);
}

namespace {

// The grabs decode pictures with Qt's image readers and store them into the picture cache. Made
// before the pool, both are destroyed after it at exit, once it has let its last grab finish.
// The readers' plugin list and its lock are made by a first picture read.
bool makeWhatGrabsUse() {
    ImageCache::shared();
    QImage::fromData(QByteArrayView("P1\n1 1\n0\n"));
    return true;
}

} // namespace

FrameGrabPool& FrameGrabPool::shared() {
    [[maybe_unused]] static const bool made = makeWhatGrabsUse();
    static FrameGrabPool pool;
    return pool;
}

FrameGrabPool::FrameGrabPool(std::size_t width) : workers_(std::max<std::size_t>(width, 1), Priority::Lookup) {
    workers_.giveWay();
}

FrameGrabPool::~FrameGrabPool() {
    workers_.cancel();
    workers_.wait();
}

std::size_t FrameGrabPool::started() const {
    std::lock_guard hold(mutex_);
    return started_;
}

FrameGrabPool::Ticket FrameGrabPool::request(const std::string& key, Work work, Done done) {
    return ask(key, std::move(work), std::move(done), false);
}

QImage FrameGrabPool::run(const std::string& key, Work work) {
    if (runningIn == this) return work();
    std::promise<QImage> promise;
    auto result = promise.get_future();
    Ticket ticket = ask(key, std::move(work), [&promise](const QImage& picture) { promise.set_value(picture); }, true);
    return result.get();
}

FrameGrabPool::Ticket FrameGrabPool::ask(const std::string& key, Work work, Done done, bool first) {
    auto waiter = std::make_shared<Ticket::Waiter>();
    waiter->done = std::move(done);
    bool fresh = false, queued = false;
    {
        std::lock_guard hold(mutex_);
        auto& job = jobs_[key];
        if (!job) {
            job = std::make_shared<Job>();
            job->work = std::move(work);
            fresh = true;
        }
        queued = !job->running;
        job->waiters.push_back(waiter);
    }
    // A grab waited for that is queued already behind others is started ahead of them as well;
    // whichever start comes second finds it running or done.
    if (first && queued) workers_.asyncFirst([this, key] { start(key); });
    else if (fresh) workers_.async([this, key] { start(key); });
    return Ticket(std::move(waiter));
}

void FrameGrabPool::start(const std::string& key) {
    std::shared_ptr<Job> job;
    {
        std::lock_guard hold(mutex_);
        auto found = jobs_.find(key);
        if (found == jobs_.end()) return;
        job = found->second;
        if (job->running) return;
        auto& waiters = job->waiters;
        waiters.erase(std::remove_if(waiters.begin(), waiters.end(), [](const auto& w) { return w.expired(); }),
                      waiters.end());
        // Everyone who asked has gone: the grab is not worth starting.
        if (waiters.empty()) {
            jobs_.erase(found);
            return;
        }
        job->running = true;
        ++started_;
    }
    runningIn = this;
    const QImage picture = job->work();
    runningIn = nullptr;
    std::vector<std::weak_ptr<Ticket::Waiter>> waiters;
    {
        std::lock_guard hold(mutex_);
        waiters = std::move(job->waiters);
        jobs_.erase(key);
    }
    for (const auto& weak : waiters) {
        auto waiter = weak.lock();
        if (!waiter) continue;
        std::lock_guard hold(waiter->mutex);
        if (waiter->done) waiter->done(picture);
    }
}

} // namespace tamber
