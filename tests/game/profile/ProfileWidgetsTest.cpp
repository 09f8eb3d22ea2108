/*
 * Checks that the main screen widgets draw from ProjectPrefsV2 in their first engine step and
 * afterwards redraw when the registry is told to. A test writes prefs, creates widgets, sets their
 * flags and then calls Frame once. Later changes are drawn without another step, through
 * ProfileValues::Invalidate or through EquipmentProvider. Make puts a widget and its graphic on
 * one object, so a test reads the result from the graphic.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/UiUtility.h"
#include "game/hangar/LevelExperienceProgressToUi.h"
#include "game/hangar/LevelToUi.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/SoftCurrencyToUi.h"
#include "game/hangar/TalentsPointNotificatorToUi.h"
#include "game/profile/EquipmentProvider.h"
#include "tests/game/profile/BackendTestFixture.h"

namespace {

using namespace Script::Ui::Hangar::MainScreen;
using Script::Utils::ProjectPrefsV2;

class ProfileWidgetsTest : public backend_testing::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // Created before any test body runs, so the registry is there for the first widget and for
        // the static Invalidate calls.
        engine::GameObject::CreateUi("Registry").AddComponent<ProfileValues>();
    }

    // The graphic goes on before the widget, so the widget can find it on its own object. The
    // returned pointers are borrowed, not owned.
    template <class Widget, class Graphic>
    std::pair<Widget*, Graphic*> Make(const char* name) {
        engine::GameObject& object = engine::GameObject::CreateUi(name);
        Graphic& graphic = object.AddComponent<Graphic>();
        return {&object.AddComponent<Widget>(), &graphic};
    }

    void Frame() { _runtime.Get().Step(); }
};

TEST_F(ProfileWidgetsTest, WidgetsDrawAtTheirStartAndOnEveryInvalidate) {
    ProjectPrefsV2::Player::SetLevel(4);
    ProjectPrefsV2::Player::SetLevelProgress(37);
    auto [plain, plainLabel] = Make<LevelToUi, engine::ui::Text>("Level");
    auto [prefixed, prefixedLabel] = Make<LevelToUi, engine::ui::Text>("LevelWithPrefix");
    prefixed->withLvlPrefix = true;
    auto [progress, fill] = Make<LevelExperienceProgressToUi, engine::ui::Image>("Progress");
    Frame();
    EXPECT_EQ(plainLabel->GetText(), "4");
    EXPECT_EQ(prefixedLabel->GetText(), "lvl\n4");
    // Progress is stored as a whole percentage and the fill is a fraction: 37 / 100 = 0.37.
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.37f);

    ProjectPrefsV2::Player::SetLevel(5);
    // Writing the pref alone redraws nothing; the label keeps 4 until the invalidate.
    EXPECT_EQ(plainLabel->GetText(), "4");
    ProfileValues::Invalidate();
    EXPECT_EQ(plainLabel->GetText(), "5");
}

TEST_F(ProfileWidgetsTest, TheTalentMarkAddsItsCanvasGroupAndHidesWithoutPoints) {
    engine::GameObject& object = engine::GameObject::CreateUi("Mark");
    object.AddComponent<TalentsPointNotificatorToUi>();
    Frame();
    auto* group = object.GetComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The mark hides through alpha, so its object and component stay reachable.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
    ProjectPrefsV2::Wallet::SetTalentPoints(2);
    ProfileValues::Invalidate();
    EXPECT_FLOAT_EQ(group->Alpha(), 1.f);
}

TEST_F(ProfileWidgetsTest, TheSoftCurrencyCanShowTheBalanceAfterTheScheduledEquipment) {
    ProjectPrefsV2::Wallet::SetSoftCurrency(100);
    ProjectPrefsV2::Character::SetGrenadeMaxCount(2);
    auto [balance, balanceLabel] = Make<SoftCurrencyToUi, engine::ui::Text>("Balance");
    auto [after, afterLabel] = Make<SoftCurrencyToUi, engine::ui::Text>("AfterBuyIn");
    after->showCurrencyAfterScheduledEquipment = true;
    Frame();
    // Adding redraws every widget through the registry.
    Script::Meta::EquipmentProvider::AddEquipment(Script::Enums::Equipment::Grenade, [] {});
    // The one scheduled grenade takes 20 off, 100 - 20 = 80, while the plain label still shows the
    // stored 100.
    EXPECT_EQ(afterLabel->GetText(), Script::Utils::UiUtility::CostToString(80));
    EXPECT_EQ(balanceLabel->GetText(), Script::Utils::UiUtility::CostToString(100));
    Script::Meta::EquipmentProvider::RemoveEquipment(Script::Enums::Equipment::Grenade);
    // Removing redraws as well, with no explicit invalidate.
    EXPECT_EQ(afterLabel->GetText(), Script::Utils::UiUtility::CostToString(100));
}

}  // namespace
