#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Shared between an object and every handle to it; `alive` turns false once the object is destroyed.
struct Lifetime {
    bool alive = true;
};

// Base of every scene object (game objects and components). Not copyable; owned by its scene.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique among all objects made during this process; never reused.
    int InstanceId() const { return _instanceId; }

    bool IsAlive() const { return _life->alive; }
    const std::shared_ptr<const Lifetime>& LifetimeToken() const { return _lifeConst; }

  protected:
    // Called by the owner when destruction completes: every handle reads null from now on.
    void MarkDead() { _life->alive = false; }

  private:
    int _instanceId;
    std::shared_ptr<Lifetime> _life;
    std::shared_ptr<const Lifetime> _lifeConst;
};

// A handle to a scene object that reads null once the object is destroyed. Main thread only.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object), _life(object ? object->LifetimeToken() : nullptr) {}
    Ref(T& object) : _object(&object), _life(object.LifetimeToken()) {}

    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _object(other.Get()), _life(other.Get() ? other.Get()->LifetimeToken() : nullptr) {}

    T* Get() const { return (_life && _life->alive) ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() {
        _object = nullptr;
        _life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    T* _object = nullptr;
    std::shared_ptr<const Lifetime> _life;
};

}  // namespace engine
