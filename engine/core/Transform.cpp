/*
 * Works out world poses on demand by walking up the parent chain, since only local values are
 * stored, and edits the hierarchy through the game objects that own it. World setters turn their
 * value into the parent's frame, store it as a local value and report the change through Moved().
 * _watchedBelow is the state shared along the chain: Moved() and TellWatchers rely on it to skip
 * unwatched subtrees, so adding, removing and reparenting must each keep it exact.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// A zero axis inverts to zero instead of infinity, so a flattened object yields finite results:
// (2, 0, 4) becomes (0.5, 0, 0.25).
Vector3 SafeInverse(Vector3 scale) {
    auto inv = [](float v) { return v == 0.f ? 0.f : 1.f / v; };
    return {inv(scale.x), inv(scale.y), inv(scale.z)};
}

}  // namespace

Transform* Transform::Parent() const {
    GameObject* parent = _gameObject->_parent;
    return parent ? &parent->GetTransform() : nullptr;
}

// Reads LocalPosition() and not the field, because the getter is virtual and a derived transform
// may compute it. The recursion through TransformPoint ends at a root, whose local position is its
// world position.
Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 value) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion value) {
    const Transform* parent = Parent();
    // World rotation is parent * local, so the local part is the parent's inverse times the wanted
    // value, in that order.
    _localRotation = parent ? Quaternion::Inverse(parent->Rotation()) * value : value;
    Moved();
}

// Multiplies axis by axis and ignores rotations between the levels, so it is only approximate when
// a rotated child sits under a parent scaled unevenly.
Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), _localScale) : _localScale;
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Scale first, then rotation, then translation. At position (1, 0, 0), unrotated and with scale 2,
// local (3, 0, 0) lands on (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    return Position() + Rotation() * Vector3::Scale(LossyScale(), local);
}

// Undoes TransformPoint in reverse order: (7, 0, 0) minus (1, 0, 0), unrotated, times 0.5 gives
// (3, 0, 0) again. Along an axis of zero scale the result is 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3::Scale(SafeInverse(LossyScale()), Quaternion::Inverse(Rotation()) * (world - Position()));
}

void Transform::Translate(Vector3 delta, Space space) {
    // Only the rotation is applied, so a Self move of 1 covers one world unit whatever the scale.
    const Vector3 worldDelta = space == Space::Self ? Rotation() * delta : delta;
    SetPosition(Position() + worldDelta);
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left to turn about the world's.
        _localRotation = _localRotation * turn;
        Moved();
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 direction = worldPoint - Position();
    // A point at the object's own position gives no direction to face, so the rotation stays.
    if (direction.SqrMagnitude() == 0.f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    Runtime& runtime = Runtime::Current();
    GameObject& self = *_gameObject;
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    if (newParent == self._parent) {
        return;
    }
    // Starts at the new parent itself, so making an object its own parent is refused too. A cycle
    // would leave the subtree owning itself and make every upward walk endless.
    for (const Transform* t = parent; t != nullptr; t = t->Parent()) {
        if (t == this) {
            Log::Error("[Transform] Can't make {0} a child of its own descendant", self.Name());
            return;
        }
    }
    // Read before detaching, because these getters follow the parent link that is about to change.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();

    // The subtree moves as a whole, so its own count stays valid and only the ancestors' counts
    // change. With 3 watchers below, each old ancestor loses 3 here and each new one gains 3 after
    // the link is switched.
    const int watched = _watchedBelow;
    if (watched != 0) {
        for (Transform* t = Parent(); t != nullptr; t = t->Parent()) {
            t->_watchedBelow -= watched;
        }
    }
    std::unique_ptr<GameObject> owned = runtime.Detach(self);
    Scene* scene = newParent ? newParent->_scene : self._scene;
    self._parent = newParent;
    if (newParent) {
        newParent->_children.push_back(std::move(owned));
    } else {
        scene->_roots.push_back(std::move(owned));
    }
    // The whole subtree belongs to the new parent's scene now.
    runtime.SetSceneOfTree(self, scene);

    if (watched != 0) {
        for (Transform* t = Parent(); t != nullptr; t = t->Parent()) {
            t->_watchedBelow += watched;
        }
    }

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // World scale 3 under a parent of scale 2 needs a local scale of 1.5. The field is written
        // directly because the Moved() below reports it.
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        _localScale = Vector3::Scale(worldScale, SafeInverse(parentScale));
    }
    // The pose changed with the new parent even where no local value did.
    Moved();
    runtime.RefreshActivation(self);
}

int Transform::ChildCount() const {
    return static_cast<int>(_gameObject->_children.size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = _gameObject->_children;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        return nullptr;
    }
    return &children[static_cast<std::size_t>(index)]->GetTransform();
}

// Matches one segment per level and takes the first child of that name without backtracking: if
// two children are called "Panel", only the first is searched for "Button". An empty path gives
// null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* current = _gameObject;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            // Children waiting for destruction are passed over, so a live sibling of the same name
            // can be found.
            if (child->Name() == segment && !child->_destroyPending) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return current == _gameObject ? nullptr : &current->GetTransform();
}

// The walk begins at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->Parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = Runtime::Current().SiblingsOf(*_gameObject);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == _gameObject) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = Runtime::Current().SiblingsOf(*_gameObject);
    const int current = GetSiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    // The sibling list includes this object, so last is at least 0 and the bounds given to clamp
    // are in order.
    const int target = std::clamp(index, 0, last);
    if (target == current) {
        return;
    }
    // The target is the index after removal: moving A to 2 in [A, B, C] leaves [B, C], then [B, C,
    // A].
    auto owned = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + target, std::move(owned));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Runtime::Current().SiblingsOf(*_gameObject).size()) - 1);
}

void Transform::AddWatcher(TransformWatcher& watcher) {
    _watchers.push_back(&watcher);
    CountWatchers(1);
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
    // An unknown watcher must not reach CountWatchers, or the counts up the chain would fall below
    // the real number.
    const auto it = std::find(_watchers.begin(), _watchers.end(), &watcher);
    if (it == _watchers.end()) {
        return;
    }
    _watchers.erase(it);
    CountWatchers(-1);
}

void Transform::CountWatchers(int delta) {
    for (Transform* t = this; t != nullptr; t = t->Parent()) {
        t->_watchedBelow += delta;
    }
}

void Transform::TellWatchers() {
    for (TransformWatcher* watcher : _watchers) {
        watcher->OnTransformMoved();
    }
    // When this transform's own watchers make up the whole count, no descendant is watched and the
    // children need no visit.
    if (static_cast<int>(_watchers.size()) == _watchedBelow) {
        return;
    }
    for (const auto& child : _gameObject->_children) {
        Transform& c = child->GetTransform();
        if (c._watchedBelow != 0) {
            c.TellWatchers();
        }
    }
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* parent = t->Parent()) {
        t = parent;
    }
    return *t;
}

}  // namespace engine
