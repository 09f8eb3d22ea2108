/*
 * Fills the leaderboard rows and last week's winners for the chosen tab. Start sets the fixed
 * labels and binds the two tab buttons; a tap changes _content and calls Show, so opening the
 * screen and switching tabs take the same path. That path clears the rows and activates the screen
 * first, then waits for the provider and draws the board whose type matches the tab. When there is
 * no such board, the rows stay empty and the winners become placeholders.
 */
#include "game/hangar/UiScreenLeaderBoard.h"

#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/profile/LeaderBoardsProvider.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Hangar::LeaderBoardScreen::LeaderBoardPlayer;
using Profile::LeaderBoardItemType;
using Utils::LocalizationManager;
using Utils::UiSetterUtils;

namespace {

void SetLocalized(const engine::Ref<engine::ui::Text>& label, const char* key) {
    if (label) {
        label->SetText(LocalizationManager::Localize(key));
    }
}

// A winner's name as plain text.
void SetName(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) {
        // With rich text off, markup typed into a player's name is shown as plain characters
        // instead of being applied.
        label->SetSupportRichText(false);
        label->SetText(text);
    }
}

}  // namespace

void UiScreenLeaderBoard::Start() {
    Localize();
    SubscribeButtons();
}

void UiScreenLeaderBoard::Localize() {
    SetLocalized(LastWeekHeader, "last_winners");
    SetLocalized(LabelButtonDamageActive, "damage");
    SetLocalized(LabelButtonDamage, "damage");
    SetLocalized(LabelButtonFragsActive, "frags");
    SetLocalized(LabelButtonFrags, "frags");
    SetLocalized(LabelNicknameTable, "nickname");
    SetLocalized(LabelLvlTable, "level_short");
    SetLocalized(LabelPointsTable, "points");
}

void UiScreenLeaderBoard::SubscribeButtons() {
    const auto bind = [this](const engine::Ref<Utils::Input::VardleButtonBase>& button, ContentType content) {
        if (!button) {
            return;
        }
        button->Clear();
        button->Subscribe([self = engine::Ref<UiScreenLeaderBoard>(this), content] {
            // A tap on the current tab does nothing.
            if (self && self->_content != content) {
                self->_content = content;
                self->Show();
            }
        });
    };
    bind(ButtonDamage, ContentType::Damage);
    bind(ButtonFrags, ContentType::Frags);
}

// Place 0 becomes "..." while any other value is printed as it is, so 12 gives "12".
std::string UiScreenLeaderBoard::PlaceConverter(int place) {
    return place == 0 ? "..." : std::to_string(place);
}

LeaderBoardItemType UiScreenLeaderBoard::ToLeaderBoradType() const {
    switch (_content) {
        case ContentType::Damage:
            return LeaderBoardItemType::TotalDamage;
        case ContentType::Frags:
            return LeaderBoardItemType::TotalFrags;
    }
    // Reached only if _content holds a value outside the enum; ShowAsync then stops before
    // drawing.
    return LeaderBoardItemType::None;
}

void UiScreenLeaderBoard::Show() {
    // The task is not awaited, so Show can return while the data is still on its way.
    ShowAsync();
}

engine::Task<> UiScreenLeaderBoard::ShowAsync() {
    if (WindowHeader) {
        WindowHeader->SetText(
            LocalizationManager::Localize("leaderboards") + " - " +
            LocalizationManager::Localize(_content == ContentType::Frags ? "frags" : "damage"));
    }
    // Rows are emptied before the wait so that those of the other tab are not seen under the new
    // header.
    for (const engine::Ref<LeaderBoardPlayer>& player : players) {
        if (player) {
            player->Clear();
        }
    }
    UiScreen::Show();

    co_await Meta::LeaderBoardsProvider::Instance().TryGetNewData();
    // Read after the wait: if the tab changed from Damage to Frags meanwhile, this run looks up
    // the frags board as well.
    const LeaderBoardItemType type = ToLeaderBoradType();
    if (type == LeaderBoardItemType::None) {
        co_return;
    }
    const auto boards = Meta::LeaderBoardsProvider::Instance().LeaderBoards;
    // Points at an item reached through boards, so it must not be used once that local is gone.
    const Profile::LeaderBoardItem* board = nullptr;
    if (boards) {
        for (const Profile::LeaderBoardItem& item : *boards) {
            if (item.type == type) {
                board = &item;
                break;
            }
        }
    }
    if (board == nullptr) {
        FillLastWeekWinners(std::nullopt);
        co_return;
    }
    // The shorter list sets the limit: with 10 positions and 8 rows the last 2 are dropped, and
    // with 5 positions rows 6 to 8 stay cleared.
    for (std::size_t i = 0; i < board->positions.size() && i < players.size(); ++i) {
        const Profile::LeaderBoardItemPosition& position = board->positions[i];
        if (players[i]) {
            players[i]->ShowPlayer(PlaceConverter(position.place), position.playerName, position.value,
                                   position.playerLevel, position.isCurrentPlayer);
        }
    }
    FillButton();
    FillLastWeekWinners(board->leaders);
}

void UiScreenLeaderBoard::FillButton() {
    if (ButtonDamageGo) {
        UiSetterUtils::SetShow(*ButtonDamageGo, _content != ContentType::Frags);
    }
    if (ButtonDamageActiveGo) {
        UiSetterUtils::SetShow(*ButtonDamageActiveGo, _content == ContentType::Frags);
    }
    if (ButtonFragsGo) {
        UiSetterUtils::SetShow(*ButtonFragsGo, _content != ContentType::Damage);
    }
    if (ButtonFragsActiveGo) {
        UiSetterUtils::SetShow(*ButtonFragsActiveGo, _content == ContentType::Damage);
    }
}

// Without a value the three labels show dots, which also replaces winners drawn by an earlier
// show.
void UiScreenLeaderBoard::FillLastWeekWinners(const std::optional<Profile::LeaderBoardItemLeaders>& leaders) {
    if (leaders.has_value()) {
        SetName(LastWeekGold, "1: " + leaders->gold);
        SetName(LastWeekSilver, "2: " + leaders->silver);
        SetName(LastWeekBronze, "3: " + leaders->bronze);
        return;
    }
    SetName(LastWeekGold, "...");
    SetName(LastWeekSilver, "...");
    SetName(LastWeekBronze, "...");
}

}  // namespace Script::Ui::Screens::HangarUiScreens
