#pragma once
// A value shared between threads, read as a copy and replaced whole, under a lock of its own:
// the one-entry memos of slow results and the services installed at start-up.
#include <mutex>

namespace tamber {

template <class T>
class Locked {
public:
    T get() const {
        std::lock_guard guard(lock_);
        return value_;
    }

    void set(T value) {
        std::lock_guard guard(lock_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex lock_;
    T value_{};
};

} // namespace tamber
