/*
 * Checks how the hangar's screen system switches screens, how navigation buttons drive it, and how
 * the profile registry redraws its widgets. Most tests build a scene, step frames so that newly
 * added components start, then act and read counters or active flags. ChangeState, called directly
 * or from a button's Up event, tells the screens, hides them, shows the requested one and then
 * triggers a redraw. The system, the registry and the localization are reached through static
 * state, so the fixture resets part of it on both sides of a test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/testing/UiDriver.h"
#include "engine/ui/Text.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/ChangeUiSystemState.h"
#include "tests/game/profile/HangarUiScene.h"

namespace {

using backend_testing::CountingScreen;
using backend_testing::HangarUi;
using Script::Ui::Hangar::MainScreen::ProfileValueBase;
using Script::Ui::Hangar::MainScreen::ProfileValues;
using Script::Ui::Screens::ChangeUiSystemState;
using Script::Ui::Screens::UiScreenConnectionToBackEnd;
using Script::Ui::Screens::UiScreens;
using Script::Ui::Screens::UiSystem;
using Script::Utils::LocalizationManager;

// Counts OnUpdate calls, which lets a test tell a redraw that happened from one that was skipped.
class CountingWidget : public ProfileValueBase {
  public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

class UiSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        // The flag is static and outlives a test. A hangar that wakes while it is false is sent to
        // the loader scene, so its value has to be known at the start.
        Script::Utils::SceneLoader::LoaderAwaked = false;
        LocalizationManager::ResetForTests();
        engine::Resources::RegisterText(
            "Localization",
            R"({"quests":{"en":"Quests"},"return":{"en":"Back"},"battle_btn":{"en":"Battle"},"shop_custom":{"en":"Store"}})");
    }
    void TearDown() override {
        Script::Utils::SceneLoader::LoaderAwaked = false;
        Script::Profile::BackendOperationWindow::ResetForTests();
        LocalizationManager::ResetForTests();
        engine::Resources::UnregisterText("Localization");
    }

    // Members are built before SetUp and destroyed after TearDown in reverse order, so the runtime
    // still exists while TearDown resets the static state and it outlives the log capture.
    engine::testing::SteppedRuntime _runtime;
    engine::testing::LogCapture _log;
};

TEST_F(UiSystemTest, StartShowsTheDefaultScreenAndHidesTheOthers) {
    // No frame is stepped in this test: when Build returns, the screens are already initialized
    // and the main menu state has been applied.
    HangarUi ui = HangarUi::Build();
    EXPECT_EQ(UiSystem::Instance(), ui.system);
    EXPECT_EQ(ui.system->Screens().size(), 5u);
    EXPECT_EQ(ui.mainMenu->initialized, 1);
    EXPECT_EQ(ui.shop->initialized, 1);
    EXPECT_TRUE(ui.mainMenu->GetGameObject().ActiveSelf());
    EXPECT_TRUE(ui.header->GetGameObject().ActiveSelf());  // keeps what the scene gave it
    EXPECT_FALSE(ui.shop->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui.overlay->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui.connection->GetGameObject().ActiveSelf());
}

TEST_F(UiSystemTest, ChangeStateTellsEveryScreenHidesThemAndShowsTheNamedOne) {
    HangarUi ui = HangarUi::Build();
    // Startup has already told the screens about MainMenu. Clearing the list leaves just the
    // notice that the next call sends.
    ui.mainMenu->told.clear();
    const int shownBefore = ui.mainMenu->shown;
    ui.system->ChangeState(UiScreens::Shop);
    EXPECT_TRUE(ui.shop->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui.mainMenu->GetGameObject().ActiveSelf());  // this counting menu does not ignore Hide
    EXPECT_TRUE(ui.header->GetGameObject().ActiveSelf());
    EXPECT_THAT(ui.mainMenu->told, ::testing::ElementsAre(UiScreens::Shop));
    // The shop's list was not cleared, so it still holds the startup notice. That also proves a
    // screen is told about states that are not its own.
    EXPECT_THAT(ui.shop->told, ::testing::ElementsAre(UiScreens::MainMenu, UiScreens::Shop));
    EXPECT_EQ(ui.mainMenu->shown, shownBefore);
}

TEST_F(UiSystemTest, StateWithoutAScreenFailsWithEveryScreenHiddenAndNoRedraw) {
    HangarUi ui = HangarUi::Build();
    engine::GameObject& registryObject = engine::GameObject::Create("ProfileValues");
    registryObject.AddComponent<ProfileValues>();
    auto& widget = engine::GameObject::Create("Widget").AddComponent<CountingWidget>();
    // Lets the registry and the widget start. The widget's first draw comes from its own start,
    // which makes 1 the baseline for the counts below.
    _runtime.StepFrames(1);
    ASSERT_EQ(widget.updates, 1);  // drawn once at its start

    ui.system->ChangeState(UiScreens::Shop);
    EXPECT_EQ(widget.updates, 2);
    try {
        // The scene has no Talents screen. Hiding comes before the lookup and the redraw after it,
        // so the throw leaves the shop hidden as well and the count stays at 2.
        ui.system->ChangeState(UiScreens::Talents);
        // ADD_FAILURE lets the test go on to the state checks below, where FAIL would return at
        // once.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "no matching element");
    }
    EXPECT_FALSE(ui.shop->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui.mainMenu->GetGameObject().ActiveSelf());
    EXPECT_EQ(widget.updates, 2);
}

TEST_F(UiSystemTest, GetScreenFindsTheFirstScreenOfAClassActiveOrNot) {
    HangarUi ui = HangarUi::Build();
    // The connection and the overlay are inactive after Build, so finding them shows that the
    // search does not skip hidden screens.
    EXPECT_EQ(ui.system->GetScreen<UiScreenConnectionToBackEnd>(), ui.connection);
    EXPECT_EQ(ui.system->GetScreen<CountingScreen>(), ui.mainMenu);
    EXPECT_EQ(ui.system->GetScreen<Script::Profile::BackendOperationWindow>(), ui.overlay);
}

TEST_F(UiSystemTest, HangarStartedWithoutTheLoaderGoesThroughTheLoader) {
    engine::SceneRegistry::Register("SceneLoader", [] { engine::GameObject::Create("LoaderMarker"); });
    engine::GameObject& root = engine::GameObject::CreateUi("HangarUi");
    // Keeps the hierarchy asleep while it is assembled. The system then wakes at SetActive(true),
    // with its child screen in place and the loader flag already cleared.
    root.SetActive(false);
    auto& screen =
        engine::GameObject::CreateUi("MainMenu", &root.GetTransform()).AddComponent<CountingScreen>();
    root.AddComponent<UiSystem>();
    Script::Utils::SceneLoader::LoaderAwaked = false;
    root.SetActive(true);

    EXPECT_EQ(UiSystem::Instance(), nullptr);
    EXPECT_EQ(screen.initialized, 0);
    EXPECT_EQ(Script::Utils::SceneLoader::TargetSceneName, "SceneHangar");
    // The target name is set during activation, but the change of the active scene is checked
    // after frames have run.
    _runtime.StepFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "SceneLoader");
}

// A navigation button under the screen root.
struct NavigationButton {
    // Plain pointers to components that belong to the scene objects. `label` stays null for a
    // button made without one.
    ChangeUiSystemState* state;
    Script::Utils::Input::VardleButtonBase* button;
    engine::ui::Text* label;
};

// The components start on the next stepped frame, so a caller may still change the returned fields
// before that, as the quests button below does.
NavigationButton MakeButton(UiScreens state, bool withLabel, bool customLocale = false) {
    engine::GameObject& object = engine::GameObject::CreateUi("Button");
    NavigationButton made{nullptr, &object.AddComponent<Script::Utils::Input::VardleButtonBase>(), nullptr};
    if (withLabel) {
        made.label =
            &engine::GameObject::CreateUi("Label", &object.GetTransform()).AddComponent<engine::ui::Text>();
        // A marker text: if it is still there after the start, the button did not write its label.
        made.label->SetText("editor text");
    }
    made.state = &object.AddComponent<ChangeUiSystemState>();
    made.state->state = state;
    made.state->applyCustomLocale = customLocale;
    made.state->customLocale = "shop_custom";
    return made;
}

void Click(Script::Utils::Input::VardleButtonBase& button) {
    // Raises the event directly, without simulating a pointer. A button whose handler was not
    // attached does nothing.
    button.Up.Invoke();
}

TEST_F(UiSystemTest, NavigationButtonsLabelThemselvesAndSwitchTheState) {
    HangarUi ui = HangarUi::Build();
    NavigationButton quests = MakeButton(UiScreens::Shop, true);
    quests.state->state = UiScreens::Quests;
    NavigationButton shopLabelled = MakeButton(UiScreens::Shop, true);
    NavigationButton shopBare = MakeButton(UiScreens::Shop, false);
    NavigationButton shopCustom = MakeButton(UiScreens::Shop, true, /*customLocale=*/true);
    _runtime.StepFrames(1);

    EXPECT_EQ(quests.label->GetText(), "Quests");
    EXPECT_EQ(shopCustom.label->GetText(), "Store");
    // Shop has no label key: the labelled default button logs an error and gets no click handler.
    EXPECT_EQ(shopLabelled.label->GetText(), "editor text");
    // The whole list is compared, so it also proves that the bare and the custom Shop buttons
    // logged nothing. The bare one has no label to fill, and the custom one takes its key from
    // customLocale.
    EXPECT_EQ(
        _log.Texts(engine::LogLevel::Error),
        std::vector<std::string>{"[ChangeUiSystemState] Argument out of range: state = 17; object = Button"});

    Click(*shopLabelled.button);
    EXPECT_FALSE(ui.shop->GetGameObject().ActiveSelf());
    Click(*shopBare.button);
    EXPECT_TRUE(ui.shop->GetGameObject().ActiveSelf());
    // Hides the shop again, so that the last check can pass only through the custom button's
    // click.
    ui.system->ChangeState(UiScreens::MainMenu);
    Click(*shopCustom.button);
    EXPECT_TRUE(ui.shop->GetGameObject().ActiveSelf());
}

TEST_F(UiSystemTest, LabelKeysOfTheStates) {
    const std::pair<UiScreens, const char*> keys[] = {{UiScreens::MainMenu, "return"},
                                                      {UiScreens::Talents, "talents"},
                                                      {UiScreens::LevelUp, ""},
                                                      {UiScreens::Characters, "character"},
                                                      {UiScreens::Weapons, "equip"},
                                                      {UiScreens::SelectFraction, ""},
                                                      {UiScreens::BattleMenu, "battle_btn"},
                                                      {UiScreens::LeaderBoard, "leaderboards"},
                                                      {UiScreens::Quests, "quests"}};
    // An empty key, as for LevelUp and SelectFraction, is a valid answer and differs from the
    // states below, which throw.
    for (const auto& [state, key] : keys) {
        EXPECT_EQ(ChangeUiSystemState::GetLocalizationKeyByUiScreen(state), key);
    }
    for (const UiScreens state :
         {UiScreens::Offer, UiScreens::Shop, UiScreens::Header, UiScreens::Received}) {
        EXPECT_THROW(ChangeUiSystemState::GetLocalizationKeyByUiScreen(state), std::out_of_range);
    }
}

// These numbers show up outside the enumeration, for example as `state = 17` in the error logged
// by a Shop button, so inserting or reordering enumerators must not shift them.
TEST_F(UiSystemTest, ScreenStatesHaveTheirValues) {
    EXPECT_EQ(static_cast<int>(UiScreens::BackendOperation), 11);
    EXPECT_EQ(static_cast<int>(UiScreens::ConnectionToBackEnd), 14);
    EXPECT_EQ(static_cast<int>(UiScreens::Shop), 17);
}

TEST_F(UiSystemTest, WidgetsRegisterAtTheirStartAndRedrawInRegistrationOrder) {
    engine::GameObject::Create("ProfileValues").AddComponent<ProfileValues>();
    std::vector<std::string> order;
    struct NamedWidget : ProfileValueBase {
        std::vector<std::string>* order = nullptr;
        std::string name;
        void OnUpdate() override { order->push_back(name); }
    };
    for (const char* name : {"first", "second"}) {
        auto& widget = engine::GameObject::Create(name).AddComponent<NamedWidget>();
        // Has to be set before the frame is stepped, because OnUpdate dereferences the pointer and
        // the first draw happens at the widget's start.
        widget.order = &order;
        widget.name = name;
    }
    _runtime.StepFrames(1);
    ProfileValues::Invalidate();
    // The first pair comes from the two starts, the second from Invalidate.
    EXPECT_THAT(order, ::testing::ElementsAre("first", "second", "first", "second"));

    engine::Objects::Destroy(*ProfileValues::Instance());
    // Gives the destruction a frame to take effect. Had the registry still been there, Invalidate
    // would have raised the count from 4 to 6.
    _runtime.StepFrames(1);
    ProfileValues::Invalidate();  // no registry: nothing
    EXPECT_EQ(order.size(), 4u);
}

}  // namespace
