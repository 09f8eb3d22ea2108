#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/foundation/Enums.h"

namespace engine {
class Runtime;
}

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::Bot {
class BotAi;
}

namespace battle_testing {

enum class BattleEventKind {
    Spawn,        // a character appeared alive under the characters' root
    Death,        // its IsDead became true
    Shot,         // its active magazine went down; value: rounds
    Hit,          // its health and armour went down; value: the loss
    Heal,         // its health went up; value: the gain
    Grenade,      // its grenade count went down
    PickUp,       // it tried to take a pick-up of a kind it may take; value: the kind
    FlagTaken,    // it began carrying the flag
    FlagDropped,  // it stopped carrying the flag
    FlagPoint,    // a team's flag points rose; character -1, value: the points
    MatchResult,  // the battle record was decided; character -1, value: the result
    RunAway,      // a thinking bot began a scripted run: away with the flag, to reload or to heal (the
                  // start wander begins before the bot thinks, so it is not one)
};
inline constexpr int BattleEventKindCount = 12;

const char* ToString(BattleEventKind kind);

// One thing that happened in a battle. Characters are named by their roster slot and team (never by an
// object id), positions in whole decimetres, so two runs of one seed give equal events.
struct BattleEvent {
    int frame = 0;
    BattleEventKind kind = BattleEventKind::Spawn;
    int character = -1;
    Script::Enums::Team team = Script::Enums::Team::None;
    bool bot = false;
    int value = 0;
    int x = 0;
    int z = 0;

    bool operator==(const BattleEvent&) const = default;
};

std::string Describe(const BattleEvent& event);

// Watches a battle from outside the game's code: after every frame it looks at each character under the
// active scene's "Characters" root (in sibling order, so the order of events does not depend on
// addresses) and at the current battle record, and writes down what changed. The digest folds every
// event in order, so two battles are the same when their digests are.
class BattleEventRecorder {
  public:
    BattleEventRecorder() = default;
    ~BattleEventRecorder();
    BattleEventRecorder(const BattleEventRecorder&) = delete;
    BattleEventRecorder& operator=(const BattleEventRecorder&) = delete;

    // Observes after the end of each frame of `runtime` until Detach (or the recorder goes).
    void Attach(engine::Runtime& runtime);
    void Detach();
    // One look; Attach calls it every frame.
    void Observe();

    const std::vector<BattleEvent>& Events() const { return _events; }
    int Count(BattleEventKind kind) const { return _counts[static_cast<std::size_t>(kind)]; }
    std::uint64_t Digest() const { return _digest; }

  private:
    // Filled by the characters' pick-up events, emptied by the next look.
    struct PickUp {
        int instanceId;
        Script::Enums::PickableObjects kind;
    };
    struct Watched {
        int instanceId = 0;
        engine::Ref<Script::Characters::CharacterDependencies> hub;
        int health = 0;
        int armor = 0;
        int magazine = 0;
        int grenades = 0;
        bool dead = false;
        bool flag = false;
        engine::Ref<Script::Bot::BotAi> ai;  // a bot's brain, looked up once
        bool running = false;                // a bot's scripted run
        bool seen = false;                   // found in this look
    };

    void Record(BattleEvent event);
    void Look(Script::Characters::CharacterDependencies& hub, int frame);
    void LookAtRecord(int frame);

    std::vector<BattleEvent> _events;
    std::array<int, BattleEventKindCount> _counts{};
    std::uint64_t _digest = 14695981039346656037ull;  // FNV-1a offset basis
    std::vector<Watched> _watched;
    std::shared_ptr<std::vector<PickUp>> _pickUps = std::make_shared<std::vector<PickUp>>();
    engine::Runtime* _runtime = nullptr;
    std::uint64_t _serial = 0;
    int _hook = 0;
    bool _resultSeen = false;
    float _pointsA = 0.f;
    float _pointsB = 0.f;
};

}  // namespace battle_testing
