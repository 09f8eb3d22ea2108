/*
 * Prepares the win and lose windows hidden behind a disabled canvas, then reveals one and plays
 * its animation when the result arrives. Start must have run before ShowMatchResult, because it
 * finds the canvas and would hide the windows again.
 */
#include "game/battle/hud/UiMatchResult.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"

namespace Script::Ui::Battle {

engine::Ref<UiMatchResult> UiMatchResult::instance;

void UiMatchResult::Start() {
    instance = this;
    _canvas = GetComponent<engine::ui::Canvas>();

    if (winWindow) {
        Utils::UiSetterUtils::SetShow(*winWindow, false);
    }
    if (loseWindow) {
        Utils::UiSetterUtils::SetShow(*loseWindow, false);
    }
    if (_canvas) {
        // Disabling the canvas hides the drawing while this object stays active and can still be
        // called.
        _canvas->SetEnabled(false);
    }
    if (winMessage) {
        Utils::UiSetterUtils::SetText(*winMessage, Utils::LocalizationManager::Localize("win"));
    }
    if (loseMessage) {
        Utils::UiSetterUtils::SetText(*loseMessage, Utils::LocalizationManager::Localize("lose"));
    }
}

void UiMatchResult::ShowMatchResult(Enums::MatchResult result) {
    if (_canvas) {
        _canvas->SetEnabled(true);
    }
    // Both windows are set each time, so a result that is neither Win nor Lose leaves the canvas
    // on with no window.
    if (winWindow) {
        Utils::UiSetterUtils::SetShow(*winWindow, result == Enums::MatchResult::Win);
    }
    if (loseWindow) {
        Utils::UiSetterUtils::SetShow(*loseWindow, result == Enums::MatchResult::Lose);
    }
    PlayAnimation();
}

void UiMatchResult::PlayAnimation() {
    engine::Animator* animation = GetComponent<engine::Animator>();
    // The animation is optional: without an animator the window simply appears.
    if (animation == nullptr) {
        return;
    }
    animation->SetEnabled(true);
    // The window's animation is the clip its table starts in; it plays from its beginning.
    const auto& controller = animation->Controller();
    // A negative index means there is no starting state, and it must not reach the cast below,
    // where it would become a huge unsigned index.
    if (!controller || controller->DefaultState() < 0) {
        engine::Log::Warning("[UiMatchResult] {0} has an animation without a clip.", Name());
        return;
    }
    animation->Play(controller->States()[static_cast<std::size_t>(controller->DefaultState())].name);
}

void UiMatchResult::OnDestroy() {
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Ui::Battle
