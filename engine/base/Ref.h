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
    assert(_referenceCount.load(std::memory_order_relaxed) > 0);
    _referenceCount.fetch_add(1, std::memory_order_relaxed);
  }
  void release();
  // Hands one reference to the current pool: it is released when the frame ends.
  Ref* autorelease();
  unsigned getReferenceCount() const { return _referenceCount.load(std::memory_order_relaxed); }

 protected:
  Ref() = default;

 private:
  std::atomic<unsigned> _referenceCount{1};
};

// Objects handed over with autorelease(); the director clears the pool at the end of every frame.
// Engine thread only: objects made on other threads must not be autoreleased there.
class AutoreleasePool {
 public:
  static AutoreleasePool* getInstance();
  void addObject(Ref* object);
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return _objects.size(); }

 private:
  std::vector<Ref*> _objects;
  bool _clearing = false;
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
#define ENG_CREATE_FUNC(T)            \
  static T* create() {                \
    return ::eng::createHelper<T>();  \
  }

// A smart pointer that holds one reference.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }  // NOLINT: implicit on purpose
  RefPtr(const RefPtr& o) : RefPtr(o._p) {}
  RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
  ~RefPtr() { if (_p) _p->release(); }
  RefPtr& operator=(RefPtr o) noexcept { std::swap(_p, o._p); return *this; }
  T* get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }
  operator T*() const { return _p; }  // NOLINT
  void reset() { *this = RefPtr(); }

 private:
  T* _p = nullptr;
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
  Vector(std::initializer_list<T> list) { for (T o : list) pushBack(o); }
  Vector(const Vector& o) : _data(o._data) { for (T x : _data) x->retain(); }
  Vector(Vector&& o) noexcept : _data(std::move(o._data)) {}
  ~Vector() { clear(); }
  Vector& operator=(const Vector& o) {
    if (this != &o) {
      for (T x : o._data) x->retain();
      clear();
      _data = o._data;
    }
    return *this;
  }
  Vector& operator=(Vector&& o) noexcept {
    if (this != &o) {
      clear();
      _data = std::move(o._data);
    }
    return *this;
  }

  void pushBack(T o) {
    assert(o);
    o->retain();
    _data.push_back(o);
  }
  void pushBack(const Vector& o) { for (T x : o) pushBack(x); }
  void insert(size_t index, T o) {
    assert(o && index <= _data.size());
    o->retain();
    _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(index), o);
  }
  void popBack() {
    if (_data.empty()) return;
    T last = _data.back();
    _data.pop_back();
    last->release();
  }
  void eraseObject(T o, bool all = false) {
    for (auto it = _data.begin(); it != _data.end();) {
      if (*it == o) {
        it = _data.erase(it);
        o->release();
        if (!all) return;
      } else {
        ++it;
      }
    }
  }
  iterator erase(iterator it) {
    T o = *it;
    auto next = _data.erase(it);
    o->release();
    return next;
  }
  void erase(size_t index) { erase(_data.begin() + static_cast<std::ptrdiff_t>(index)); }
  void replace(size_t index, T o) {
    assert(o);
    o->retain();
    _data[index]->release();
    _data[index] = o;
  }
  void clear() {
    auto old = std::move(_data);
    _data.clear();
    for (T x : old) x->release();
  }
  void reserve(size_t n) { _data.reserve(n); }

  T at(size_t i) const { return _data.at(i); }
  T front() const { return _data.front(); }
  T back() const { return _data.back(); }
  size_t size() const { return _data.size(); }
  bool empty() const { return _data.empty(); }
  bool contains(T o) const { return std::find(_data.begin(), _data.end(), o) != _data.end(); }
  long getIndex(T o) const {
    auto it = std::find(_data.begin(), _data.end(), o);
    return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
  }
  const std::vector<T>& data() const { return _data; }

  iterator begin() { return _data.begin(); }
  iterator end() { return _data.end(); }
  const_iterator begin() const { return _data.begin(); }
  const_iterator end() const { return _data.end(); }
  reverse_iterator rbegin() { return _data.rbegin(); }
  reverse_iterator rend() { return _data.rend(); }
  const_reverse_iterator rbegin() const { return _data.rbegin(); }
  const_reverse_iterator rend() const { return _data.rend(); }

  // For ordering children without retain/release churn.
  std::vector<T>& raw() { return _data; }

 private:
  std::vector<T> _data;
};

}  // namespace eng
