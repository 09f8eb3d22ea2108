/*
 * Turns a part id into a resource path, instantiates that template under the holder and lets the
 * derived holder finish it through OnPartCreated. When the list is empty or the template is
 * missing, it logs an error and leaves the recorded part unchanged.
 */
#include "game/battle/view/CharacterViewPart.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Script::CharacterView {

void CharacterViewPart::Install(int id) {
    const std::vector<std::string>& addresses = Addresses();
    if (addresses.empty()) {
        engine::Log::Error("[CharacterViewPart] {0} has no appearance list; nothing installed.", Name());
        return;
    }
    // The empty check above keeps this at 0 or more, which std::clamp needs. With four entries it
    // is 3, so id 7 picks entry 3 and id -1 picks entry 0.
    const int last = static_cast<int>(addresses.size()) - 1;
    const std::string path =
        std::string(PathPrefix()) + addresses[static_cast<std::size_t>(std::clamp(id, 0, last))];
    engine::GameObject* part = engine::Objects::Instantiate(path, &GetTransform());
    if (part == nullptr) {
        engine::Log::Error("[CharacterViewPart] No part template \"{0}\".", path);
        return;
    }
    part->GetTransform().SetLocalPosition({});
    part->GetTransform().SetLocalRotation({});
    // Recorded before the hook runs, so InstalledPart already answers the new part inside
    // OnPartCreated.
    _installedPart = engine::Ref<engine::GameObject>(*part);
    OnPartCreated(*part);
}

}  // namespace Script::CharacterView
