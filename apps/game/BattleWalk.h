#pragma once

#include <map>
#include <string>

#include "apps/game/SoldierPilot.h"
#include "apps/game/Walk.h"
#include "engine/core/Runtime.h"

namespace game_app {

// What one battle of the road ended with, for the report at its end.
struct BattleOutcome {
    std::string mode;
    // "Win" or "Lose", as the result window showed it; empty until then.
    std::string result;
    // The hangar header's balances before the launch.
    std::string softBefore;
    std::string hardBefore;
};

// Autoplay's battle, fought with the HUD as a player fights it: towards the nearest enemy over the
// walkable ground, aiming once close, firing while the sights are on him, reloading an empty magazine, one
// grenade thrown at his distance, first aid when hurt; then the result window and the way back to the
// hangar. Online it first waits at its spawn for another player's soldier on the field. Every hit
// a soldier takes is a "[game] hit: ..." line, so two clients of one match can be compared.
class BattleWalk : public Walk {
  public:
    enum class Opponent {
        // Offline: the bots of the map.
        Anyone,
        // Online: another player, waited for a while; the room's bots when nobody comes.
        PlayerOrBots,
        // Online: another player; the walk fails when nobody comes.
        Player,
    };

    BattleWalk(engine::Runtime& runtime, BattleOutcome& outcome, Opponent opponent);

  protected:
    void Observe() override;
    void OnFailed() override { _pilot.LiftAll(); }

  private:
    struct Seen {
        int health = 0;
        int armour = 0;
        bool dead = false;
    };

    void Build();
    void Fight();
    // The grenade: held until the marker has run out to the enemy's distance, then let go.
    void Grenade(float enemyDistance, bool inSight);
    std::string Describe(const Script::Characters::CharacterDependencies& character) const;

    SoldierPilot _pilot;
    BattleOutcome& _outcome;
    Opponent _opponent;
    // Every soldier seen on the field by its object's instance id.
    std::map<int, Seen> _seen;
    bool _aimingReported = false;
    bool _grenadeThrown = false;
    double _grenadeUntil = -1.0;
    float _grenadeDistance = 0.f;
    bool _reloadReported = false;
    int _healings = 0;
    double _lastHeal = -10.0;
    double _lastInSight = -10.0;
};

}  // namespace game_app
