#pragma once
// The one place video pictures are grabbed from: every frame the windows need (list rows, the
// timeline's cards, the inspector, menu backgrounds) and is not in the picture cache comes through
// here. At most `width` grabs run at once (one ffmpeg per core, never more than four), a key asked
// for by several callers is grabbed once and handed to each of them, and a request whose callers
// have all gone before it starts is dropped without running. A grab someone waits for (run) goes
// ahead of those only asked for (request), which give way to an import's probes.
#include "platform/WorkPool.h"

#include <QImage>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tamber {

class FrameGrabPool {
public:
    using Work = std::function<QImage()>;
    using Done = std::function<void(const QImage&)>;

    // One caller's interest in a result. While a ticket lives its callback will run once the
    // picture is there; dropping it withdraws the callback (waiting for it when it is running).
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&& other) noexcept;
        ~Ticket();
        void reset();
        explicit operator bool() const { return waiter_ != nullptr; }

    private:
        friend class FrameGrabPool;
        struct Waiter;
        explicit Ticket(std::shared_ptr<Waiter> waiter) : waiter_(std::move(waiter)) {}
        std::shared_ptr<Waiter> waiter_;
    };

    // The number of cores this process may use, at most 4.
    static std::size_t defaultWidth();
    static FrameGrabPool& shared();

    explicit FrameGrabPool(std::size_t width = defaultWidth());
    ~FrameGrabPool();
    FrameGrabPool(const FrameGrabPool&) = delete;
    FrameGrabPool& operator=(const FrameGrabPool&) = delete;

    std::size_t width() const { return workers_.width(); }

    // Runs `work` for `key` on the pool, unless a run for the key is queued or under way already,
    // and calls `done` with its picture on the pool's thread.
    Ticket request(const std::string& key, Work work, Done done);
    // The same, waiting for the picture, ahead of every grab only asked for: a picture being
    // drawn (a menu in the viewer, a build's menu) needs it now, a list's row can wait. Called
    // from one of the pool's own jobs it runs the work in place, so a job never waits for a slot
    // it holds; a job must not wait for other threads that ask the pool (they could wait for the
    // slot the job holds).
    QImage run(const std::string& key, Work work);

    // How many runs have started since the pool was made (tests).
    std::size_t started() const;

private:
    struct Job {
        Work work;
        std::vector<std::weak_ptr<Ticket::Waiter>> waiters;
        bool running = false;
    };
    Ticket ask(const std::string& key, Work work, Done done, bool first);
    void start(const std::string& key);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;
    std::size_t started_ = 0;
    WorkPool workers_;  // last, so its threads end while the rest is still here
};

} // namespace tamber
