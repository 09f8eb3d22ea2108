#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class StepSequence;
class Coroutine;

// Told about its owner's disable and destruction; streams and step sequences bound to a component use it.
class OwnerListener {
  public:
    virtual ~OwnerListener() = default;
    virtual void OnOwnerDisabled() {}
    virtual void OnOwnerDestroyed() {}
};

// A behaviour attached to a game object. The runtime calls the lifecycle callbacks below:
// - Awake: once, when the object is first active in its hierarchy (inside instantiate, add-component or
//   the first activation); on a scene load every active component wakes before any starts.
// - OnEnable / OnDisable: synchronously whenever the component becomes (in)active, descendants included;
//   OnDisable always comes before OnDestroy.
// - Start: once, at the start of the first frame in which the component is enabled, before its first Update.
// - FixedUpdate / Update / LateUpdate: each fixed step / frame while active and enabled.
// - OnDestroy: at the end of the frame in which it (or its object) was destroyed, if it ever woke.
//   Whatever woke gets OnDisable (when enabled) and OnDestroy before it is freed, even when a teardown
//   callback made it.
// A callback that throws is logged with this component's type and object name; the engine goes on with the
// next callback (CallbackGuard).
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True from the destruction call of this component (or, at the end of the frame, of its object)
    // until it is freed.
    bool IsDestroyPending() const { return _destroyPending; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Step sequences: run the first step now, then one step per resumption; stopped when the component
    // is disabled or destroyed.
    Coroutine StartCoroutine(StepSequence sequence);
    void StopCoroutine(const Coroutine& coroutine);
    void StopAllCoroutines();

    // Listeners are kept until the component is destroyed (after OnOwnerDestroyed they are released).
    void AddOwnerListener(std::shared_ptr<OwnerListener> listener);
    void RemoveOwnerListener(const OwnerListener* listener);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnParticleCollision(GameObject& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnAnimationEvent(std::string_view /*name*/) {}

  private:
    friend class CostProfiler;
    friend class GameObject;
    friend class Runtime;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _active = false;  // OnEnable delivered and OnDisable not yet
    bool _destroyPending = false;
    // The cost profiler's section for this component's type (-1: none), valid while the profiler's
    // attributions are still those of `_costGeneration`.
    std::int8_t _costSection = -1;
    std::uint32_t _costGeneration = 0;
    int _activeIndex = -1;  // slot in the runtime's list of active components
    std::vector<std::shared_ptr<OwnerListener>> _ownerListeners;
    std::shared_ptr<void> _coroutines;  // state of the step-sequence runner, made on first use
};

}  // namespace engine
