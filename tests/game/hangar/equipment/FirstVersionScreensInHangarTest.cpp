/*
 * Opens the hangar, asks the screen system for the Characters state and checks that the character
 * list takes the place of the main menu, with a header and a priced card for each id from 0 to 6.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/hangar/UiSystem.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using Script::Ui::Screens::UiScreens;
using Script::Ui::Screens::UiSystem;

class FirstVersionScreensInHangarTest : public hangar_testing::HangarSceneTest {};

// Nothing in the hangar switches to these states yet; the screen system shows them when asked.
TEST_F(FirstVersionScreensInHangarTest, TheSoldierLevelListAnswersToItsStateWithSevenCards) {
    OpenHangar();
    UiSystem::Instance()->ChangeState(UiScreens::Characters);
    _runtime.StepFrames(2);

    ASSERT_TRUE(Shown("HangarUi/CharacterUpgrade"));
    EXPECT_FALSE(InMainMenu());
    EXPECT_EQ(Text("HangarUi/CharacterUpgrade/Header"), L("choose_character"));
    for (int id = 0; id < 7; ++id) {
        const std::string card = "HangarUi/CharacterUpgrade/Content/Card" + std::to_string(id);
        EXPECT_TRUE(Shown(card + "/ButtonSelect")) << card;
        // The expected price comes from ProjectPrefs by the same id, so a card wired to another
        // character's price fails here.
        EXPECT_EQ(Text(card + "/LabelPrice"),
                  std::to_string(Script::Utils::ProjectPrefs::GetCharacterPrice(id)));
    }
    // The unnumbered object must stay hidden, or it would appear beside the seven numbered cards.
    EXPECT_FALSE(Shown("HangarUi/CharacterUpgrade/Content/Card"));
}

}  // namespace
