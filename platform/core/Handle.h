// Weak references to scene objects and components.
//
// A Ref<T> compares equal to nullptr once what it points at has been destroyed (destruction
// takes effect at the end of the frame), so game code can hold references across frames
// without dangling. Objects and components carry a LifeToken; a Ref watches it.
#pragma once

#include <cassert>
#include <memory>

namespace gh {

struct LifeToken {};
using LifePtr = std::shared_ptr<LifeToken>;

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Watches `p`, which must be an Object or a Component (anything with life()).
    Ref(T* p) : ptr_(p) {
        if (p) life_ = p->life();
    }
    template <class U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The referent, or nullptr when it was never set or has been destroyed.
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    /// The referent, which must be alive: a debug build stops at a use of a destroyed one.
    T* operator->() const { return Alive(); }
    T& operator*() const { return *Alive(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    template <class U> bool operator==(const Ref<U>& o) const { return get() == o.get(); }

  private:
    T* Alive() const {
        T* p = get();
        assert(p && "Ref used after its object was destroyed");
        return p;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

} // namespace gh
