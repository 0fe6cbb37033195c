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
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tamber {

template <class T>
class CowList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using const_iterator = typename std::vector<T>::const_iterator;

    CowList() = default;
    CowList(std::vector<T> items) : p_(items.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(items))) {}
    CowList(std::initializer_list<T> items) : CowList(std::vector<T>(items)) {}
    template <class It>
    CowList(It first, It last) : CowList(std::vector<T>(first, last)) {}

    // Reading.
    const std::vector<T>& vec() const { return p_ ? *p_ : noItems(); }
    operator const std::vector<T>&() const { return vec(); }
    size_type size() const { return p_ ? p_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_type i) const { return (*p_)[i]; }
    const T& at(size_type i) const { return vec().at(i); }
    const T& front() const { return p_->front(); }
    const T& back() const { return p_->back(); }
    const_iterator begin() const { return vec().begin(); }
    const_iterator end() const { return vec().end(); }
    const_iterator cbegin() const { return vec().begin(); }
    const_iterator cend() const { return vec().end(); }

    // Changing (each makes the storage this list's own first).
    std::vector<T>& mut() {
        if (!p_) p_ = std::make_shared<std::vector<T>>();
        else if (p_.use_count() > 1) p_ = std::make_shared<std::vector<T>>(*p_);
        return *p_;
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
    void clear() { p_.reset(); }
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
    static const std::vector<T>& noItems() {
        static const std::vector<T> none;
        return none;
    }
    std::shared_ptr<std::vector<T>> p_;
};

} // namespace tamber
