#pragma once
// Reference counting for engine objects: a node is made by its static create() (count 1, put in the
// autorelease pool), owned by whoever retains it, and deleted when the last release drops the count to 0.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // The count is atomic: objects such as HTTP requests are retained on worker threads and released
    // on the engine thread. Node trees themselves stay on the engine thread.
    void retain() {
        assert(m_referenceCount.load(std::memory_order_relaxed) > 0);
        m_referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
    void release();
    // Hands one reference to the current pool: it is released when the frame ends.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount.load(std::memory_order_relaxed); }

protected:
    Ref() = default;

private:
    std::atomic<unsigned> m_referenceCount{1};
};

// Objects handed over with autorelease(); the director clears the pool at the end of every frame.
// Engine thread only: objects made on other threads must not be autoreleased there.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    bool m_clearing = false;
};

// Two-phase construction: `new (std::nothrow) T`, then init(); a failed init deletes the object.
template <class T, class... Args>
T* createHelper(Args&&... args) {
    T* obj = new (std::nothrow) T();
    if (obj && obj->init(std::forward<Args>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// Declares `static T* create()` that calls `bool init()`.
#define ENG_CREATE_FUNC(T) \
    static T* create() { return ::eng::createHelper<T>(); }

// A smart pointer that holds one reference.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) {
        if (m_p) m_p->retain();
    }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~RefPtr() {
        if (m_p) m_p->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    operator T*() const { return m_p; }  // NOLINT
    void reset() { *this = RefPtr(); }

private:
    T* m_p = nullptr;
};

// A vector that retains what it holds.
template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    Vector(std::initializer_list<T> list) {
        for (T o : list) pushBack(o);
    }
    Vector(const Vector& o) : m_data(o.m_data) {
        for (T x : m_data) x->retain();
    }
    Vector(Vector&& o) noexcept : m_data(std::move(o.m_data)) {}
    ~Vector() { clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            for (T x : o.m_data) x->retain();
            clear();
            m_data = o.m_data;
        }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) {
            clear();
            m_data = std::move(o.m_data);
        }
        return *this;
    }

    void pushBack(T o) {
        assert(o);
        o->retain();
        m_data.push_back(o);
    }
    void pushBack(const Vector& o) {
        for (T x : o) pushBack(x);
    }
    void insert(size_t index, T o) {
        assert(o && index <= m_data.size());
        o->retain();
        m_data.insert(m_data.begin() + static_cast<std::ptrdiff_t>(index), o);
    }
    void popBack() {
        if (m_data.empty()) return;
        T last = m_data.back();
        m_data.pop_back();
        last->release();
    }
    void eraseObject(T o, bool all = false) {
        for (auto it = m_data.begin(); it != m_data.end();) {
            if (*it == o) {
                it = m_data.erase(it);
                o->release();
                if (!all) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator it) {
        T o = *it;
        auto next = m_data.erase(it);
        o->release();
        return next;
    }
    void erase(size_t index) { erase(m_data.begin() + static_cast<std::ptrdiff_t>(index)); }
    void replace(size_t index, T o) {
        assert(o);
        o->retain();
        m_data[index]->release();
        m_data[index] = o;
    }
    void clear() {
        auto old = std::move(m_data);
        m_data.clear();
        for (T x : old) x->release();
    }
    void reserve(size_t n) { m_data.reserve(n); }

    T at(size_t i) const { return m_data.at(i); }
    T front() const { return m_data.front(); }
    T back() const { return m_data.back(); }
    size_t size() const { return m_data.size(); }
    bool empty() const { return m_data.empty(); }
    bool contains(T o) const { return std::find(m_data.begin(), m_data.end(), o) != m_data.end(); }
    long getIndex(T o) const {
        auto it = std::find(m_data.begin(), m_data.end(), o);
        return it == m_data.end() ? -1 : static_cast<long>(it - m_data.begin());
    }
    const std::vector<T>& data() const { return m_data; }

    iterator begin() { return m_data.begin(); }
    iterator end() { return m_data.end(); }
    const_iterator begin() const { return m_data.begin(); }
    const_iterator end() const { return m_data.end(); }
    reverse_iterator rbegin() { return m_data.rbegin(); }
    reverse_iterator rend() { return m_data.rend(); }
    const_reverse_iterator rbegin() const { return m_data.rbegin(); }
    const_reverse_iterator rend() const { return m_data.rend(); }

    // For ordering children without retain/release churn.
    std::vector<T>& raw() { return m_data; }

private:
    std::vector<T> m_data;
};

}  // namespace eng
