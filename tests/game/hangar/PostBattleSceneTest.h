#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SocialLogin.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/content/HangarMainMenu.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/UiScreenMainMenu.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace hangar_testing {

// The hangar after a battle: the ad network and social-login stand-ins signing with the backend's secret,
// nothing of the chain pending but what a test sets up (see HangarSceneTest).

class PostBattleSceneTest : public HangarSceneTest {
  protected:
    void SetUp() override {
        HangarSceneTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::sdk::AdNetwork::Reset();
        engine::sdk::AdNetwork::Instance().SetSecret(_backend.SdkSecret());
        engine::sdk::SocialLogin::Reset();
        engine::sdk::SocialLogin::Instance().SetSecret(_backend.SdkSecret());
    }
    void TearDown() override {
        Script::Managers::GameState::CurrentBattleInfo = std::make_shared<Script::Data::BattleInfo>(
            Script::Enums::MatchMode::TeamMatch, Script::Enums::PlayersCount::EightXEight);
        engine::sdk::AdNetwork::Reset();
        engine::sdk::SocialLogin::Reset();
        HangarSceneTest::TearDown();
    }

    // The chain's triggers are the test's.
    void OpenHangar() { OpenHangarAsItStands(); }

    // A battle of `mode` won and reported as the game does; its end report becomes the task the chain
    // waits for.
    std::shared_ptr<Script::Data::BattleInfo> WonBattle(
        Script::Enums::MatchMode mode = Script::Enums::MatchMode::TeamMatch) {
        auto battle =
            std::make_shared<Script::Data::BattleInfo>(mode, Script::Enums::PlayersCount::EightXEight);
        battle->SetRoomInfo(true, "room-1");
        battle->SetPlayerTeam(Script::Enums::Team::A);
        battle->SetPlayerFrags(7);
        battle->SetPlayerDamage(1234.9f);
        Script::Managers::GameState::CurrentBattleInfo = battle;
        AwaitDone(Provider().StartFight(battle));
        battle->SetServerTask(Provider().EndFight(true, battle));
        AwaitDone(battle->ServerTask());
        return battle;
    }

    static std::string Statistic(const char* rest) {
        return Path(Script::Content::HangarBattleStatisticPath, rest);
    }
    bool OnlyMainMenu() const {
        for (const char* path :
             {Script::Content::HangarBattleStatisticPath, Script::Content::HangarLevelUpPath,
              Script::Content::HangarSelectFractionPath, Script::Content::HangarOfferPath,
              Script::Content::HangarRateUsPath, Script::Content::HangarReceivedPath,
              Script::Content::HangarShopPath}) {
            if (Shown(path)) {
                return false;
            }
        }
        return InMainMenu();
    }
};

}  // namespace hangar_testing
