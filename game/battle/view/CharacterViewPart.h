#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/battle/view/ICharacterViewPart.h"

namespace engine {
class GameObject;
}

namespace Script::CharacterView {

// What the four part holders share: the part is the resource named by the holder's folder and its
// list entry, created under the holder at its origin with no rotation. Each holder adds what its kind
// of part needs afterwards.
class CharacterViewPart : public engine::Component, public ICharacterViewPart {
  public:
    void Install(int id) override;

    // The last part this holder created (null before the first install or once it is gone).
    engine::GameObject* InstalledPart() const { return _installedPart.Get(); }

  protected:
    // The appearance list and the resource folder of the holder's kind ("Bodies/" and so on).
    virtual const std::vector<std::string>& Addresses() const = 0;
    virtual std::string_view PathPrefix() const = 0;
    // After the part was created and placed; the skinned kinds bind it to the skeleton.
    virtual void OnPartCreated(engine::GameObject& /*part*/) {}

  private:
    engine::Ref<engine::GameObject> _installedPart;
};

}  // namespace Script::CharacterView
