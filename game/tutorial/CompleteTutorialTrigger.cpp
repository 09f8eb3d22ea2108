#include "game/tutorial/CompleteTutorialTrigger.h"

#include <memory>
#include <vector>

#include "engine/async/Delay.h"
#include "engine/async/WhenAll.h"
#include "engine/physics/Collider.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/hud/UiMatchResult.h"
#include "game/content/Characters.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Tutorial {

namespace {

// Not bound to the trigger: once started, both reports go out even if the scene is left meanwhile.
engine::Task<> ReportTutorialComplete(std::shared_ptr<Data::BattleInfo> battle) {
    Profile::ProfileProvider& provider = Profile::ProfileProvider::Instance();
    co_await provider.SetTutorialComplete();
    if (battle) {
        co_await provider.EndFight(true, battle);
    }
}

}  // namespace

void CompleteTutorialTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(Content::ShootableTag)) {
        return;
    }
    // Each entry used to run the whole finish again: one completion report, one end report and one
    // hangar load per entry. The first entry ends the tutorial; the rest are no-ops.
    if (_finishing) {
        return;
    }
    _finishing = true;
    _finish = Finish();
}

engine::Task<> CompleteTutorialTrigger::Finish() {
    if (Ui::Battle::UiMatchResult::instance) {
        Ui::Battle::UiMatchResult::instance->ShowMatchResult(Enums::MatchResult::Win);
    }
    std::vector<engine::Task<>> steps;
    steps.push_back(ReportTutorialComplete(Managers::GameState::CurrentBattleInfo));
    steps.push_back(engine::Delay(MinimumWinMilliseconds));
    co_await engine::WhenAll(steps);
    Utils::SceneLoader::LoadSceneHangar();
}

}  // namespace Script::Tutorial
