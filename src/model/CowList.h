#pragma once
// A list with value semantics whose storage is shared between copies until one of them changes.
// The editor keeps hundreds of whole-project snapshots and compares the project with its last
// snapshot on every edit; with the big lists held this way a copy costs a reference count and
// two lists that were never changed compare equal by one pointer test.
//
// Reading never copies: iteration is always read-only (range-for over a non-const list does not
// unshare it). Changing goes through operator[], front(), back(), the vector-like edits, or
// mut() for mutable iteration ("for (auto& item : list.mut())"); each first makes the storage
// this list's own when it is shared. Positions given to insert and erase are taken before that,
// so iterators from begin() may be passed to them.
//
// Copies may live on different threads (the editor hands snapshots to builds and renderers).
// The storage counts its owners itself: a list changes its storage in place only after an
// acquiring read of a count of one, which orders every other owner's reads before the change
// (shared_ptr's use_count() is a relaxed read and gives no such order).
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tamber {

template <class T>
class CowList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using const_iterator = typename std::vector<T>::const_iterator;

    CowList() = default;
    CowList(std::vector<T> items) : p_(items.empty() ? nullptr : new Storage{std::move(items)}) {}
    CowList(const CowList& other) : p_(other.p_) { retain(); }
    CowList(CowList&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    CowList& operator=(const CowList& other) {
        CowList copy(other);
        std::swap(p_, copy.p_);
        return *this;
    }
    CowList& operator=(CowList&& other) noexcept {
        CowList taken(std::move(other));
        std::swap(p_, taken.p_);
        return *this;
    }
    ~CowList() { release(); }
    CowList(std::initializer_list<T> items) : CowList(std::vector<T>(items)) {}
    template <class It>
    CowList(It first, It last) : CowList(std::vector<T>(first, last)) {}

    // Reading.
    const std::vector<T>& vec() const { return p_ ? p_->items : noItems(); }
    operator const std::vector<T>&() const { return vec(); }
    size_type size() const { return p_ ? p_->items.size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_type i) const { return p_->items[i]; }
    const T& at(size_type i) const { return vec().at(i); }
    const T& front() const { return p_->items.front(); }
    const T& back() const { return p_->items.back(); }
    const_iterator begin() const { return vec().begin(); }
    const_iterator end() const { return vec().end(); }
    const_iterator cbegin() const { return vec().begin(); }
    const_iterator cend() const { return vec().end(); }

    // Changing (each makes the storage this list's own first).
    std::vector<T>& mut() {
        if (!p_) {
            p_ = new Storage{};
        } else if (p_->owners.load(std::memory_order_acquire) != 1) {
            Storage* own = new Storage{p_->items};
            release();
            p_ = own;
        }
        return p_->items;
    }
    T& operator[](size_type i) { return mut()[i]; }
    T& at(size_type i) { return mut().at(i); }
    T& front() { return mut().front(); }
    T& back() { return mut().back(); }
    void push_back(T item) { mut().push_back(std::move(item)); }
    template <class... A>
    T& emplace_back(A&&... args) { return mut().emplace_back(std::forward<A>(args)...); }
    void insert(const_iterator pos, T item) {
        auto at = pos - cbegin();
        auto& v = mut();
        v.insert(v.begin() + at, std::move(item));
    }
    void erase(const_iterator pos) { erase(pos, pos + 1); }
    void erase(const_iterator first, const_iterator last) {
        auto from = first - cbegin(), to = last - cbegin();
        auto& v = mut();
        v.erase(v.begin() + from, v.begin() + to);
    }
    void clear() {
        release();
        p_ = nullptr;
    }
    void reserve(size_type n) { mut().reserve(n); }
    void resize(size_type n) { mut().resize(n); }
    template <class Pred>
    size_type eraseIf(Pred pred) { return std::erase_if(mut(), pred); }

    // True when both lists use the same storage (so they are certainly equal).
    bool shares(const CowList& other) const { return p_ == other.p_; }

    friend bool operator==(const CowList& a, const CowList& b) {
        if (a.p_ == b.p_) return true;
        return a.vec() == b.vec();
    }
    friend bool operator==(const CowList& a, const std::vector<T>& b) { return a.vec() == b; }

private:
    struct Storage {
        std::vector<T> items;
        std::atomic<long> owners{1};
    };
    void retain() {
        if (p_) p_->owners.fetch_add(1, std::memory_order_relaxed);
    }
    // The last owner's release acquires every other owner's, so the storage goes only after
    // all their reads.
    void release() {
        if (p_ && p_->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete p_;
    }
    static const std::vector<T>& noItems() {
        static const std::vector<T> none;
        return none;
    }
    Storage* p_ = nullptr;
};

} // namespace tamber
