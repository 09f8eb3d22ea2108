#pragma once

#include <functional>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/foundation/Enums.h"

namespace Script::Managers {
class LobbyManager;
}

namespace Script::Ui::Hangar::MainScreen {

// What both battle buttons share: at their start they find the scene's lobby and their label, write the
// label and bind their click; a launch creates the battle record with its server fight and then asks
// the lobby for a room, or plays offline against bots.
class BattleButtonBase : public engine::Component {
  public:
    // Editor-set: the label key; empty means the label text is not written.
    std::string localizationKey;

    // One uniform integer draw from [min, maxExclusive). Each call is a new generator seeded by the
    // system, so a launch's random choice never moves the game's shared sequence; tests put fixed
    // draws here.
    static inline std::function<int(int min, int maxExclusive)> Draw;
    static int DrawFromNewGenerator(int min, int maxExclusive);
    // A uniform draw of the five match modes, and of the four players counts.
    static Enums::MatchMode DrawMatchMode();
    static Enums::PlayersCount DrawPlayersCount();

    void Start() override;

  protected:
    // The click handler, bound at the start.
    virtual void OnClick() = 0;
    // Creates the battle and waits for its fight start; then, without internet or when the lobby
    // answers that no matchmaking started, loads a random map offline as its master. Otherwise the
    // lobby's room callbacks take the launch on. A failing step ends the launch with a logged error.
    engine::Task<> Launch(Enums::MatchMode matchMode, Enums::PlayersCount playersCount);

    engine::Ref<Managers::LobbyManager> _lobbyManager;
    engine::Ref<engine::ui::Text> _text;
};

}  // namespace Script::Ui::Hangar::MainScreen
