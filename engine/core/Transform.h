#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

// Hears that the world pose of a transform it watches may have changed: the transform or one of its
// ancestors was written or moved under another parent. Called from inside the write, so it only takes
// note (it must not write transforms or add and remove watchers). A transform of another kind (a UI
// rectangle) also moves when values it derives its pose from change; watchers are not told of those.
class TransformWatcher {
  public:
    virtual void OnTransformMoved() = 0;

  protected:
    ~TransformWatcher() = default;
};

// Position, rotation and scale of a game object, relative to its parent. The hierarchy itself
// (parent, ordered children) is owned by the game objects; the transform is its view of it.
class Transform {
  public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *_gameObject; }

    // Local values.
    virtual Vector3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(Vector3 value) {
        _localPosition = value;
        Moved();
    }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion value) {
        _localRotation = value;
        Moved();
    }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 value) {
        _localScale = value;
        Moved();
    }

    // World values.
    Vector3 Position() const;
    void SetPosition(Vector3 value);
    Quaternion Rotation() const;
    void SetRotation(Quaternion value);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target) { LookAt(target.Position()); }

    // Hierarchy.
    Transform* Parent() const;
    // Moves this object under `parent` (null: to the root of the parent's scene or its own).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    // Finds a descendant by a slash-separated path of names ("Panel/Button"), active or not.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& Root();

    // Watching: the watcher hears of every later change to this transform's world pose until it is
    // removed. A watcher is added once and removed before it goes.
    void AddWatcher(TransformWatcher& watcher);
    void RemoveWatcher(TransformWatcher& watcher);

  protected:
    // Tells the watchers of this transform and of its descendants. Cheap when there are none.
    void Moved() {
        if (_watchedBelow != 0) {
            TellWatchers();
        }
    }

  private:
    void TellWatchers();
    // Adds `delta` to the watched counts of this transform and its ancestors.
    void CountWatchers(int delta);

    GameObject* _gameObject;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    std::vector<TransformWatcher*> _watchers;
    // Watchers on this transform and on every descendant: a write tells no one while it is zero, and
    // the telling walks only into children whose count is not.
    int _watchedBelow = 0;
};

}  // namespace engine
