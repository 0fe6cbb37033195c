// A handful of worker threads over one queue: each worker takes items until the queue is empty
// and then ends; a new item starts a worker only while fewer than the width run.
#include "platform/WorkPool.h"

#include <algorithm>
#include <atomic>
#include <set>

#include <sched.h>

namespace tamber {

namespace {

// The cores this process may run on, as nproc counts them.
std::size_t cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

// The precedences alive, and the pools that give way to them: the last precedence to end wakes
// their held workers. Never destroyed, as pools made static may outlive it otherwise.
struct Precedences {
    std::atomic<int> alive{0};
    std::mutex mutex;  // over `pools`; taken before a pool's own
    std::set<WorkPool*> pools;
};

Precedences& precedences() {
    static Precedences* const shared = new Precedences;
    return *shared;
}

} // namespace

WorkPool::Precedence::Precedence() { ++precedences().alive; }

WorkPool::Precedence::~Precedence() {
    if (--precedences().alive == 0) precedenceEnded();
}

void WorkPool::precedenceEnded() {
    Precedences& all = precedences();
    std::lock_guard pools(all.mutex);
    for (WorkPool* pool : all.pools) {
        // Under the pool's lock, so a worker between its look at the precedences and its wait
        // cannot miss the wake.
        std::lock_guard hold(pool->mutex_);
        pool->turn_.notify_all();
    }
}

WorkPool::WorkPool(std::size_t width, Priority priority)
    : width_(width > 0 ? width : cores()), priority_(priority) {}

WorkPool::~WorkPool() {
    wait();
    if (!givesWay_) return;
    std::lock_guard pools(precedences().mutex);
    precedences().pools.erase(this);
}

void WorkPool::giveWay() {
    {
        std::lock_guard pools(precedences().mutex);
        precedences().pools.insert(this);
    }
    std::lock_guard hold(mutex_);
    givesWay_ = true;
}

void WorkPool::async(std::function<void()> work) { add({std::move(work), false}); }

void WorkPool::asyncFirst(std::function<void()> work) { add({std::move(work), true}); }

bool WorkPool::mayStart() const {
    return queue_.empty() || !givesWay_ || queue_.front().first || precedences().alive == 0;
}

void WorkPool::add(Item item) {
    std::lock_guard hold(mutex_);
    if (item.first) {
        queue_.push_front(std::move(item));
        turn_.notify_one();
    } else {
        queue_.push_back(std::move(item));
    }
    if (running_ >= width_) return;
    ++running_;
    // Ended workers are joined here so their threads do not pile up over a long session; they
    // need the lock no more, so joining under it cannot wait for long.
    for (const auto& id : ended_) {
        auto found = threads_.find(id);
        if (found == threads_.end()) continue;
        found->second.join();
        threads_.erase(found);
    }
    ended_.clear();
    std::thread worker([this] {
        lowerThisThread(priority_);
        drain();
    });
    const auto id = worker.get_id();
    threads_.emplace(id, std::move(worker));
}

void WorkPool::drain() {
    std::unique_lock hold(mutex_);
    for (;;) {
        turn_.wait(hold, [this] { return mayStart(); });
        if (queue_.empty()) break;
        auto work = std::move(queue_.front().work);
        queue_.pop_front();
        hold.unlock();
        work();
        hold.lock();
    }
    --running_;
    ended_.push_back(std::this_thread::get_id());
    idle_.notify_all();
}

void WorkPool::cancel() {
    std::lock_guard hold(mutex_);
    queue_.clear();
    turn_.notify_all();
}

void WorkPool::wait() {
    std::map<std::thread::id, std::thread> ending;
    {
        std::unique_lock hold(mutex_);
        idle_.wait(hold, [&] { return running_ == 0 && queue_.empty(); });
        ending.swap(threads_);
        ended_.clear();
    }
    for (auto& [id, t] : ending) t.join();
}

} // namespace tamber
