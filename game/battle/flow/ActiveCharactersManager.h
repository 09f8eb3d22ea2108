#pragma once

#include <map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Managers {

// The battle map's registry of living characters, keyed by each hub's hashCode. Characters enter when
// they become active and leave when they die or are disabled (CharacterActivity).
//
// Only the registry itself lives here so far; the target queries, the match referee and the room's team
// loop build on it.
class ActiveCharactersManager : public engine::Component {
  public:
    // The scene's registry while it lives (null otherwise).
    static engine::Ref<ActiveCharactersManager> instance;

    // End the match when one side is left.
    bool battleEndOnLastCharacter = true;

    // The key must not be present; answers true.
    bool AddCharacter(Characters::CharacterDependencies& character);
    // Removing a character that was never added (or already removed) does nothing.
    void RemoveCharacter(Characters::CharacterDependencies& character);
    bool IsActive(int characterHashCode) const;
    int Count() const { return static_cast<int>(_characters.size()); }

    void Awake() override;
    void OnDestroy() override;

  private:
    std::map<int, engine::Ref<Characters::CharacterDependencies>> _characters;
};

}  // namespace Script::Managers
