#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/foundation/Enums.h"
#include "tests/support/battle/BattleEventRecorder.h"

namespace engine::testing {
class LogCapture;
class SteppedRuntime;
}  // namespace engine::testing

namespace battle_testing {

struct OfflineBattleSettings {
    std::string map = "Jungle_MP_Map";
    Script::Enums::MatchMode mode = Script::Enums::MatchMode::TeamMatch;
    Script::Enums::PlayersCount players = Script::Enums::PlayersCount::EightXEight;
    std::uint32_t seed = 1;
    // The local player's level on the fresh device. The bots' loadouts scale with it: from level 2 a bot
    // may carry a grenade, from level 4 a first-aid kit.
    int playerLevel = 1;
    // The battle stops undecided after this much game time.
    double gameSecondsLimit = 600.0;
    // The simulated clock: a frame's time and the physics step, as on a phone at 60 frames a second.
    double frameSeconds = 1.0 / 60.0;
    double fixedStepSeconds = 0.02;
    // The fight reports of an offline battle go here; the default refuses at once (nothing listens on
    // port 1 of the loopback address), so a battle needs no backend. Give a test backend's address to
    // have them answered.
    std::string backendUri = "http://127.0.0.1:1";
};

struct OfflineBattleOutcome {
    std::optional<Script::Enums::MatchResult> result;
    double gameSeconds = 0.0;
    int frames = 0;
    std::uint64_t digest = 0;
};

// A whole battle against bots without a window, a network or a person: a fresh device in a scratch
// directory, engine::Random seeded, a battle record of the chosen mode and size made current as the
// hangar would (offline, this client the master), the map loaded, then simulated frames until the record
// has a result or the game-time limit passed. The local soldier gets no input, so it stands where it
// spawned (and fights back only as far as the game's own code makes it). Every event is recorded and
// digested. One battle per object; it owns the runtime, which is current while the battle lives.
class OfflineBattle {
  public:
    explicit OfflineBattle(OfflineBattleSettings settings);
    ~OfflineBattle();
    OfflineBattle(const OfflineBattle&) = delete;
    OfflineBattle& operator=(const OfflineBattle&) = delete;

    // Sets the match up and loads the map; false (with the reason in Error()) when the map is unknown.
    bool Start();
    // One simulated frame; answers false once the battle is decided or out of time.
    bool Step();
    // Start (when not started) and Step until the end.
    OfflineBattleOutcome Run();
    OfflineBattleOutcome Outcome() const;

    const OfflineBattleSettings& Settings() const { return _settings; }
    const BattleEventRecorder& Recorder() const { return _recorder; }
    engine::testing::SteppedRuntime& Runtime() { return *_runtime; }
    const std::string& Error() const { return _error; }
    // The error lines the game logged during the battle, for a failing test to show.
    std::vector<std::string> LoggedErrors() const;
    bool Decided() const;
    double GameSeconds() const;

  private:
    bool OutOfTime() const;

    OfflineBattleSettings _settings;
    std::filesystem::path _directory;
    // Declared before the runtime: the scene's listeners feed it until the runtime has gone.
    BattleEventRecorder _recorder;
    std::unique_ptr<engine::testing::LogCapture> _log;
    std::unique_ptr<engine::testing::SteppedRuntime> _runtime;
    std::string _error;
    bool _started = false;
    int _frames = 0;
    double _startTime = 0.0;
};

// The local player's soldier in the loaded battle, or null before it spawned and after it went.
engine::Ref<Script::Characters::CharacterDependencies> FindMainPlayer();

}  // namespace battle_testing
