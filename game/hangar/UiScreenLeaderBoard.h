/*
 * Declares the leaderboard screen, whose one piece of own state is the chosen tab. The header
 * text, the board looked up and the look of the tab buttons all derive from it, so a change of tab
 * has to be followed by Show to become visible. Rows and labels are scene objects that may be
 * unset, and each is tested before use.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/foundation/ProfileEnums.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/LeaderBoardPlayer.h"
#include "game/hangar/UiScreen.h"
#include "game/profile/records/LeaderBoardResponse.h"

namespace Script::Ui::Screens::HangarUiScreens {

// The backend's leaderboards in two tabs (total damage, total frags) on the scene's fixed rows, with last
// week's three winners. Every show refreshes the cache when it is due.
class UiScreenLeaderBoard : public UiScreen {
  public:
    enum class ContentType { Damage = 0, Frags = 1 };

    // Scene-set.
    std::vector<engine::Ref<Hangar::LeaderBoardScreen::LeaderBoardPlayer>> players;
    engine::Ref<engine::GameObject> ButtonDamageGo;
    engine::Ref<engine::GameObject> ButtonDamageActiveGo;
    engine::Ref<engine::GameObject> ButtonFragsGo;
    engine::Ref<engine::GameObject> ButtonFragsActiveGo;
    engine::Ref<engine::ui::Text> LabelButtonDamageActive;
    engine::Ref<engine::ui::Text> LabelButtonDamage;
    engine::Ref<engine::ui::Text> LabelButtonFragsActive;
    engine::Ref<engine::ui::Text> LabelButtonFrags;
    engine::Ref<engine::ui::Text> LabelNicknameTable;
    engine::Ref<engine::ui::Text> LabelLvlTable;
    engine::Ref<engine::ui::Text> LabelPointsTable;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonDamage;
    engine::Ref<Utils::Input::VardleButtonBase> ButtonFrags;
    engine::Ref<engine::ui::Text> WindowHeader;
    engine::Ref<engine::ui::Text> LastWeekHeader;
    engine::Ref<engine::ui::Text> LastWeekGold;
    engine::Ref<engine::ui::Text> LastWeekSilver;
    engine::Ref<engine::ui::Text> LastWeekBronze;

    void Show() override;
    static std::string PlaceConverter(int place);
    Profile::LeaderBoardItemType ToLeaderBoradType() const;
    void FillButton();
    void FillLastWeekWinners(const std::optional<Profile::LeaderBoardItemLeaders>& leaders);

    ContentType Content() const { return _content; }

    // Runs the labelling and the binding, which Show does not repeat.
    void Start() override;

  private:
    void Localize();
    void SubscribeButtons();
    // Empties the rows, waits for the provider, then draws; it reads _content both before and
    // after the wait.
    engine::Task<> ShowAsync();

    // Changed only by the tab handlers, and kept while the screen is hidden, so the next show
    // opens on the same tab.
    ContentType _content = ContentType::Damage;
};

}  // namespace Script::Ui::Screens::HangarUiScreens
