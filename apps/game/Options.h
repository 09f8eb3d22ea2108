#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"

namespace game_app {

// The `game` command line.
struct Options {
    std::string backend;
    // "HOST:PORT" of game-realtime; empty: no room server, every battle is offline.
    std::string realtime;
    std::string apiKey;
    std::string dataDirectory;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    std::string language;
    std::optional<std::uint32_t> seed;
    engine::ClockKind clock = engine::ClockKind::Simulated;
    std::string exitOnScene;
    // 0: no limit.
    double maxSeconds = 0;
    bool autoplay = false;
    // The battle-mode screen's choice of autoplay's battle (a HangarWalk::Modes() name).
    std::string autoplayMode = "one-against-one";
    // Autoplay goes from the hangar's arrival straight to the battle launch, without the other screens.
    bool autoplayStraightToBattle = false;
    // Online, autoplay's soldier waits at its spawn for another player's soldier: "any" fights the room's
    // bots when nobody came within a while, "player" fails the run instead.
    std::string autoplayOpponent = "any";
    // The device had the earlier offline game, played past its tutorial: its first start imports that
    // profile and lands in the hangar.
    bool earlierOfflineGame = false;
};

}  // namespace game_app
