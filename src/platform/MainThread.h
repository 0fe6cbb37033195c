#pragma once
// The one way background work hands results to the main thread: work posted from any thread
// runs later on the thread of the mailbox's receiver, in the order it was posted. Once the
// receiver closes its mailbox (before it goes away), work posted to it is dropped.
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace tamber {

class MainThreadMailbox {
public:
    explicit MainThreadMailbox(QObject* receiver) : box_(std::make_shared<Box>()) { box_->receiver = receiver; }
    ~MainThreadMailbox() { close(); }
    MainThreadMailbox(const MainThreadMailbox&) = delete;
    MainThreadMailbox& operator=(const MainThreadMailbox&) = delete;

    using Post = std::function<void(std::function<void()> work)>;

    void post(std::function<void()> work) const { postTo(*box_, std::move(work)); }
    // The same posting for callbacks that may outlive the mailbox: they drop their work then.
    Post poster() const {
        return [box = box_](std::function<void()> work) { postTo(*box, std::move(work)); };
    }
    void close();

private:
    struct Box {
        std::mutex lock;
        QObject* receiver = nullptr;
    };
    static void postTo(Box& box, std::function<void()> work);

    std::shared_ptr<Box> box_;
};

// For work that belongs to no receiver (letting go of something shared, whoever asked): it runs
// on the main thread as long as the application lives.
void postToApplication(std::function<void()> work);

} // namespace tamber
