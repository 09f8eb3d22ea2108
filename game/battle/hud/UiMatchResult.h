#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/foundation/Enums.h"

namespace Script::Ui::Battle {

// The battle scene's win or lose window, shown by the match record once the match is decided. Hidden
// from the start of its scene until then. Sits on the object of its canvas.
class UiMatchResult : public engine::Component {
  public:
    // The scene's window from its Start until it is destroyed (null otherwise).
    static engine::Ref<UiMatchResult> instance;

    engine::Ref<engine::GameObject> winWindow;
    engine::Ref<engine::GameObject> loseWindow;
    // Optional labels, filled with the localized "win" and "lose".
    engine::Ref<engine::ui::Text> winMessage;
    engine::Ref<engine::ui::Text> loseMessage;

    // Shows the canvas with the win window for Win and the lose window for Lose only, then enables the
    // object's animator and plays its clip from the start.
    void ShowMatchResult(Enums::MatchResult result);

    void Start() override;
    void OnDestroy() override;

  private:
    void PlayAnimation();

    engine::Ref<engine::ui::Canvas> _canvas;
};

}  // namespace Script::Ui::Battle
