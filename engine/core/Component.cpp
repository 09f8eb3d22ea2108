/*
 * Passes name and transform queries to the owning object, which must be attached first, and enable
 * changes to the runtime.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored before the refresh, so code it runs reads the new value.
    _enabled = enabled;
    Runtime::Current().RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _active;
}

void Component::AddOwnerListener(std::shared_ptr<OwnerListener> listener) {
    _ownerListeners.push_back(std::move(listener));
}

void Component::RemoveOwnerListener(const OwnerListener* listener) {
    // Removes every entry for this listener; an unknown pointer changes nothing.
    std::erase_if(_ownerListeners, [listener](const auto& l) { return l.get() == listener; });
}

}  // namespace engine
