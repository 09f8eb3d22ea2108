#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine::testing {

// Operates the UI of the loaded scenes the way a player's finger does: every gesture is injected as
// touches over frames and goes through the real event system. Objects are named by path from a root
// object of any loaded scene ("Canvas/Panel/Button").
//
// A gesture on something a player could not touch is refused with UiDriver::Refused (the object is
// inactive, has no rectangle, or the topmost raycast target at its centre is not the object or inside
// it: covered by another object, or nothing there receives pointers). A path that names no object is
// refused the same way.
class UiDriver {
  public:
    class Refused : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    explicit UiDriver(Runtime& runtime) : _runtime(runtime) {}

    GameObject* TryFind(std::string_view path) const;
    GameObject& Find(std::string_view path) const;
    bool Exists(std::string_view path) const { return TryFind(path) != nullptr; }
    // A component of the object at `path`; refused when it has none.
    template <typename T>
    T& Get(std::string_view path) const {
        T* component = Find(path).GetComponent<T>();
        if (component == nullptr) {
            throw Refused("UiDriver: '" + std::string(path) + "' has no such component");
        }
        return *component;
    }

    // The centre of the object's rectangle in screen pixels.
    Vector2 CenterOf(std::string_view path) const;

    // Down in one frame, up in the next, at the object's centre.
    void Click(std::string_view path);
    // Down at the centre, then in the next frame the finger moves off the object; it is lifted
    // `framesBeforeRelease` frames later (0: lifted in the same frame it left).
    void PressAndSlideOff(std::string_view path, int framesBeforeRelease);
    // Down at `from` (which must hit the object), moved to `to` over `moveFrames` frames, lifted there.
    void Drag(std::string_view path, Vector2 from, Vector2 to, int moveFrames = 6);
    // The same, starting at the object's centre.
    void DragBy(std::string_view path, Vector2 delta, int moveFrames = 6);
    // Clicks an input field to focus it, types the text in one frame and submits it in the next.
    void Type(std::string_view path, std::string_view text);

    // A label's text (a text label, a world text or an input field).
    std::string Text(std::string_view path) const;
    // Active in its hierarchy (visible through its parents); refused for a missing path.
    bool IsActive(std::string_view path) const;
    // The image's sprite name, empty when it shows none.
    std::string SpriteName(std::string_view path) const;
    float Fill(std::string_view path) const;

    // Low-level finger control; each call runs one frame. Press answers the finger id.
    int Press(Vector2 screenPoint);
    void MoveTo(int fingerId, Vector2 screenPoint);
    void Release(int fingerId);

    // "Canvas/Panel/Button" for an object.
    static std::string PathOf(const GameObject& object);

    // Refuses unless a finger at `point` (default: the object's centre) would reach the object at
    // `path`; answers the point. For callers that hold fingers down themselves.
    Vector2 RequireTouchable(std::string_view path, std::string_view gesture,
                             std::optional<Vector2> point = std::nullopt) const;

  private:
    void RequireEventSystem(std::string_view gesture, std::string_view path) const;
    Vector2 OffPoint(const GameObject& object) const;

    Runtime& _runtime;
    int _nextFinger = 0;
};

}  // namespace engine::testing
