#pragma once

#include "engine/core/Component.h"

namespace Script::Data {

// A base for battle-scene helpers of the game-play manager. Its two hooks do nothing here, and nothing
// calls them unless a subclass does.
class GamePlayManagerChild : public engine::Component {
  public:
    virtual void OnAwake() {}
    virtual void OnStart() {}
};

}  // namespace Script::Data
