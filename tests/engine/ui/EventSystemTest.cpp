/*
 * Sends touches, mouse moves and queued input frames through the event system and checks which
 * object gets which pointer event, and in what order. Most tests place boxes on a canvas, attach a
 * journal that notes events as "Name:event", make a gesture and compare the whole list, so an
 * extra or misplaced event fails as surely as a missing one. Input is first injected and then
 * takes effect when frames are stepped; the raycast tests skip input and ask for the hit at a
 * point. TakeJournal hands over what was noted since the last call, which lets a test check a
 * gesture step by step.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputInjector.h"
#include "engine/testing/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

using Journal = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so boxes, journals and fingers never carry over
// from one test to the next.
class EventSystemTest : public ::testing::Test {
  protected:
    UiTestScene scene;
};

// A finger has no hover phase: the enter comes with the touch just before the down, and the exit
// follows the lift. The click comes after the up, not in place of it.
TEST_F(EventSystemTest, ClickDeliversEnterDownUpClickThenExitOnLift) {
    GameObject& button = scene.Box("Button", 100, 100, 200, 80);
    scene.Journal(button);

    scene.driver.Click("Canvas/Button");

    EXPECT_EQ(scene.TakeJournal(),
              (Journal{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
}

TEST_F(EventSystemTest, StandardButtonClicksOnlyWhenLiftedOverItself) {
    GameObject& object = scene.Box("Button", 100, 100, 200, 80);
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.OnClick().AddListener([&clicks] { ++clicks; });

    scene.driver.Click("Canvas/Button");
    EXPECT_EQ(clicks, 1);

    scene.driver.PressAndSlideOff("Canvas/Button", 2);
    // The counter is not reset, so 1 here means that the second gesture added no click.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed()) << "the up reaches the pressed button wherever the finger is lifted";
}

TEST_F(EventSystemTest, UpGoesToThePressedObjectWhereverTheFingerIsLifted) {
    GameObject& a = scene.Box("A", 100, 100, 100, 100);
    GameObject& b = scene.Box("B", 400, 100, 100, 100);
    scene.Journal(a);
    scene.Journal(b);

    const int finger = scene.driver.Press({150, 150});
    scene.driver.MoveTo(finger, {450, 150});
    // The finger went down on A (x 100..200) and lifts over B (x 400..500). A gets the up but no
    // click, since the lift is not over it; B is merely entered and left.
    scene.driver.Release(finger);

    EXPECT_EQ(scene.TakeJournal(), (Journal{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));
}

// Moving between two objects compares their chains of parents. Objects in both chains hear
// nothing, so Panel gets one enter and one exit for the whole gesture although the finger crosses
// Left, the gap and Right.
TEST_F(EventSystemTest, EnterAndExitOnlyTouchTheObjectsWhoseHierarchyChanged) {
    GameObject& panel = scene.Box("Panel", 0, 0, 1000, 500);
    GameObject& left = scene.Box("Left", 0, 0, 400, 500, &panel);
    GameObject& right = scene.Box("Right", 600, 0, 400, 500, &panel);
    scene.Journal(panel);
    scene.Journal(left);
    scene.Journal(right);

    const int finger = scene.driver.Press({100, 100});  // over Left
    // Enters run from the hit object up to its parents, and they come before the down.
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Left:enter", "Panel:enter", "Left:down"}));

    scene.driver.MoveTo(finger, {500, 100});  // the panel's gap between the two
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Left:exit"}));

    scene.driver.MoveTo(finger, {700, 100});  // over Right: the panel is not entered again
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Right:enter"}));

    scene.driver.MoveTo(finger, {1500, 100});  // off everything
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Right:exit", "Panel:exit"}));

    // The exits were already sent when the finger left the panel, so the lift adds just the up for
    // Left, where the press began.
    scene.driver.Release(finger);
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Left:up"}));
}

TEST_F(EventSystemTest, TwoFingersAreRoutedEachOnItsOwn) {
    GameObject& fire = scene.Box("Fire", 1500, 100, 200, 200);
    GameObject& stick = scene.Box("Stick", 100, 100, 300, 300);
    scene.Journal(fire).withPointerId = true;
    scene.DragJournalOn(stick).withPointerId = true;

    // The ids are neither consecutive nor in rising order. In the shared frame the journal has
    // finger 7 before finger 3, so touches are not handled in order of id.
    InputInjector::BeginTouch(7, {200, 200});
    scene.runtime.StepFrames(1);
    InputInjector::BeginTouch(3, {1600, 200});
    // From (200, 200) to (250, 250) is about 71 px, enough to begin a drag on the stick in the
    // same frame in which finger 3 presses Fire.
    InputInjector::MoveTouch(7, {250, 250});
    scene.runtime.StepFrames(1);
    // The first finger lifts over the fire button: its up still belongs to the stick, no click.
    InputInjector::MoveTouch(7, {1550, 150});
    // Move and lift fall into one frame. The move is worked off first, which is why exit, enter
    // and a last drag stand before the up in the journal.
    InputInjector::EndTouch(7);
    scene.runtime.StepFrames(1);
    InputInjector::EndTouch(3);
    scene.runtime.StepFrames(1);

    EXPECT_EQ(scene.TakeJournal(), (Journal{
                                       "Stick:enter#7",
                                       "Stick:down#7",
                                       // one frame: finger 7 moves (a drag on the stick), finger 3 presses
                                       "Stick:beginDrag#7",
                                       "Stick:drag#7",
                                       "Fire:enter#3",
                                       "Fire:down#3",
                                       // finger 7 slides onto Fire and lifts: Fire has two fingers over it
                                       "Stick:exit#7",
                                       "Fire:enter#7",
                                       "Stick:drag#7",
                                       "Stick:up#7",
                                       "Stick:endDrag#7",
                                       "Fire:exit#7",
                                       // finger 3 lifts where it went down
                                       "Fire:up#3",
                                       "Fire:click#3",
                                       "Fire:exit#3",
                                   }));
}

TEST_F(EventSystemTest, TheLastDrawnObjectIsHit) {
    GameObject& under = scene.Box("Under", 100, 100, 400, 400);
    scene.Box("Over", 200, 200, 400, 400);     // a later sibling: drawn on top of Under
    scene.Box("Child", 0, 0, 50, 50, &under);  // 100..150 on screen, outside Over

    // The point lies in both Under (100..500) and Over (200..600), so the drawing order decides.
    EXPECT_EQ(EventSystem::Raycast({300, 300})->Name(), "Over");
    EXPECT_EQ(EventSystem::Raycast({120, 120})->Name(), "Child") << "a child lies over its parent";
    // Left of Over, which starts at x 200, and above Child, which ends at y 150, so Under alone is
    // left.
    EXPECT_EQ(EventSystem::Raycast({150, 450})->Name(), "Under");
    EXPECT_EQ(EventSystem::Raycast({1500, 1000}), nullptr);

    // The list runs from the topmost object down: Over comes first and Under, which the single
    // raycast passes over, second.
    const auto all = EventSystem::RaycastAll({300, 300});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->Name(), "Under");
}

TEST_F(EventSystemTest, ALaterCanvasOrAHigherSortingOrderLiesOnTop) {
    scene.Box("Base", 0, 0, 500, 500);
    GameObject& overlayCanvas = GameObject::CreateUi("Overlay");
    auto& overlay = overlayCanvas.AddComponent<Canvas>();
    scene.Box("Popup", 0, 0, 500, 500, &overlayCanvas);

    // Neither canvas was given a sorting order here, so the one created later wins.
    EXPECT_EQ(EventSystem::Raycast({10, 10})->Name(), "Popup");

    // A lower order outweighs being created later: at -1 the overlay drops beneath the base
    // canvas.
    overlay.SetSortingOrder(-1);
    EXPECT_EQ(EventSystem::Raycast({10, 10})->Name(), "Base");
}

// One way to alter the cover, and the object the pointer should then hit. The function pointer
// takes lambdas without captures only, so a case must do all its work through the cover it is
// given.
struct CoverCase {
    const char* name;
    void (*configure)(GameObject& cover);
    const char* expectedHit;
};

// Has no scene member as EventSystemTest does; the test body builds its own for each case.
class BlockedRaycastTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(BlockedRaycastTest, ThePointerReachesWhatTheCoverLets) {
    UiTestScene scene;
    // The button must be created before the cover: as the later sibling the cover is drawn on top,
    // and without that every case would hit the button.
    scene.Box("Button", 100, 100, 200, 200);
    GameObject& cover = scene.Box("Cover", 0, 0, 600, 600);
    // The label fills the cover and lies above it but is no raycast target, so it must never be
    // the hit itself. It also shows that hiding or opening the cover leaves no child behind that
    // stops the pointer.
    scene.Box("Label", 0, 0, 600, 600, &cover).GetComponent<Image>()->SetRaycastTarget(false);
    // Runs once the tree is complete, so settings that work on children meet the label too.
    GetParam().configure(cover);

    GameObject* hit = EventSystem::Raycast({150, 150});
    // Stops the test on a miss, because the next line dereferences the hit.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), GetParam().expectedHit);
}

// Looks do not matter to a raycast: a clear colour or a group alpha of 0 still blocks. What lets
// the pointer through is an image that is disabled or no raycast target, an inactive object, a
// group that does not block, or a disabled canvas. The last argument names each case after its
// first field; GoogleTest needs these names to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Covers, BlockedRaycastTest,
    ::testing::Values(
        CoverCase{"Opaque", [](GameObject&) {}, "Cover"},
        CoverCase{"Transparent", [](GameObject& c) { c.GetComponent<Image>()->SetColor(Color::Clear()); },
                  "Cover"},
        CoverCase{"NoRaycastTarget", [](GameObject& c) { c.GetComponent<Image>()->SetRaycastTarget(false); },
                  "Button"},
        CoverCase{"Inactive", [](GameObject& c) { c.SetActive(false); }, "Button"},
        CoverCase{"ImageDisabled", [](GameObject& c) { c.GetComponent<Image>()->SetEnabled(false); },
                  "Button"},
        CoverCase{"GroupLetsRaycastsThrough",
                  [](GameObject& c) { c.AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, "Button"},
        CoverCase{"GroupInvisibleButBlocking",
                  [](GameObject& c) { c.AddComponent<CanvasGroup>().SetAlpha(0.f); }, "Cover"},
        CoverCase{"DisabledGroupDoesNotCount",
                  [](GameObject& c) {
                      auto& group = c.AddComponent<CanvasGroup>();
                      group.SetBlocksRaycasts(false);
                      // Switching the group off cancels its setting from the line before, so the
                      // cover blocks as if it had no group.
                      group.SetEnabled(false);
                  },
                  "Cover"},
        CoverCase{"DisabledNestedCanvasHidesItsTree",
                  [](GameObject& c) { c.AddComponent<Canvas>().SetEnabled(false); }, "Button"}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST_F(EventSystemTest, AGroupThatIgnoresItsParentsBlocksAgain) {
    GameObject& panel = scene.Box("Panel", 0, 0, 600, 600);
    panel.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    GameObject& inner = scene.Box("Inner", 0, 0, 300, 300, &panel);
    // The group on Panel counts for its children as well, so neither Panel nor Inner is hit.
    EXPECT_EQ(EventSystem::Raycast({100, 100}), nullptr);

    // The new group cuts Inner off from Panel's setting and blocks by default. Panel itself stays
    // open to raycasts.
    inner.AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
    ASSERT_NE(EventSystem::Raycast({100, 100}), nullptr);
    EXPECT_EQ(EventSystem::Raycast({100, 100})->Name(), "Inner");
}

TEST_F(EventSystemTest, DownGoesToTheNearestHandlerUpTheHierarchy) {
    GameObject& button = scene.Box("Button", 100, 100, 300, 100);
    GameObject& icon = scene.Box("Icon", 10, 10, 50, 50, &button);  // a raycast target with no handler
    scene.Journal(button);
    // Icon covers 110..160 on screen, so it is the object hit. This has to hold, or the test would
    // prove nothing about the search upwards.
    ASSERT_EQ(EventSystem::Raycast({130, 130}), &icon);

    const int finger = scene.driver.Press({130, 130});
    // While the finger is down the pointer data keeps both ends of that search: pointerPress is
    // the object whose handler took the down, rawPointerPress the one the raycast hit.
    EXPECT_EQ(scene.eventSystem->PointerData(finger)->pointerPress.Get(), &button);
    EXPECT_EQ(scene.eventSystem->PointerData(finger)->rawPointerPress.Get(), &icon);
    scene.driver.Release(finger);

    // Button gets its click although the finger was over Icon all along, because the lift finds
    // the same handler as the press did.
    EXPECT_EQ(scene.TakeJournal(),
              (Journal{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
}

TEST_F(EventSystemTest, DragBeginsOnlyBeyondTheThresholdAndEndsOnLift) {
    GameObject& handle = scene.Box("Handle", 100, 100, 300, 300);
    scene.DragJournalOn(handle);
    // Set explicitly so that the distances below do not depend on the default threshold.
    scene.eventSystem->SetPixelDragThreshold(10);

    const int finger = scene.driver.Press({200, 200});
    scene.driver.MoveTo(finger, {205, 205});  // 7 px: not yet
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Handle:enter", "Handle:down"}));

    // The threshold itself counts as enough: a move of 10 px begins the drag and also sends the
    // first drag event in that frame. The move to x 260 sends the second.
    scene.driver.MoveTo(finger, {210, 200});  // exactly 10 px from the press
    scene.driver.MoveTo(finger, {260, 200});
    scene.driver.Release(finger);

    // Handle takes both the press and the drag, so its press survives the drag and still clicks on
    // the lift. The drag ends after the click.
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Handle:beginDrag", "Handle:drag", "Handle:drag", "Handle:up",
                                            "Handle:click", "Handle:endDrag", "Handle:exit"}));
}

TEST_F(EventSystemTest, ADragTakenOverByAParentEndsTheChildsPressWithoutAClick) {
    // A scroll list (drag handler) holding a card (down/up/click only).
    GameObject& list = scene.Box("List", 0, 0, 1000, 300);
    GameObject& card = scene.Box("Card", 100, 0, 200, 300, &list);
    // The journal goes on the list and not on the card, so the card's events have to be read from
    // its Button.
    scene.DragJournalOn(list, false);
    auto& cardButton = card.AddComponent<Button>();
    int clicks = 0;
    cardButton.OnClick().AddListener([&clicks] { ++clicks; });

    const int finger = scene.driver.Press({200, 150});
    EXPECT_TRUE(cardButton.IsPressed());
    // The move of 100 px begins a drag. Card has no drag handler, so the list above it takes the
    // drag. As the drag and the press then belong to different objects, the card's press is ended
    // at once.
    scene.driver.MoveTo(finger, {300, 150});
    EXPECT_FALSE(cardButton.IsPressed()) << "the card's press ended when the list took the drag";
    // With the pressed object cleared, the later lift has nothing left to click.
    EXPECT_EQ(scene.eventSystem->PointerData(finger)->pointerPress.Get(), nullptr);
    scene.driver.Release(finger);

    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scene.TakeJournal(), (Journal{"List:enter", "List:beginDrag", "List:endDrag", "List:exit"}));
}

// Handlers that change the scene under the event system.
class Hider final : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    explicit Hider(Ref<GameObject> target) : _target(target) {}
    void OnPointerDown(PointerEventData&) override {
        // The reference is tested before use, so a hider without a target does nothing.
        if (_target) {
            _target->SetActive(false);
        }
    }
    // Counted so that a test can prove that no up arrived after the object was hidden.
    void OnPointerUp(PointerEventData&) override { ++ups; }
    int ups = 0;

  private:
    Ref<GameObject> _target;
};

// Fails on each down. The text of the exception is what the test looks for in the log.
class Thrower final : public Component, public IPointerDownHandler {
  public:
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("broken handler"); }
};

TEST_F(EventSystemTest, AReceiverHiddenByAnEarlierHandlerOfTheSameEventIsSkipped) {
    GameObject& button = scene.Box("Button", 100, 100, 200, 200);
    // Runs before the journal and hides the object both sit on.
    auto& hider = button.AddComponent<Hider>(Ref<GameObject>(&button));
    // Handlers on one object run in the order in which they were added. Added before the hider,
    // the journal would note the down before the object goes inactive.
    scene.Journal(button);

    scene.driver.Click("Canvas/Button");

    // The journal on the hidden button got its enter but no down (it was inactive when its turn came).
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Button:enter"}));
    EXPECT_EQ(hider.ups, 0) << "an inactive object receives nothing";
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheNextOneStillRuns) {
    // Inside this namespace the plain name means engine::testing; GoogleTest's own needs the
    // leading colons. The capture has to exist before the click, or the error would be logged
    // unseen.
    testing::LogCapture log;
    GameObject& button = scene.Box("Button", 100, 100, 200, 200);
    button.AddComponent<Thrower>();
    scene.Journal(button);

    scene.driver.Click("Canvas/Button");

    // The exception stays within the event system: it is logged once, the click goes on, and the
    // journal on the same object misses nothing.
    EXPECT_EQ(log.CountContaining("broken handler"), 1);
    EXPECT_EQ(scene.TakeJournal(),
              (Journal{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
}

TEST_F(EventSystemTest, ButtonsThatAreNotInteractableDoNotClick) {
    GameObject& object = scene.Box("Button", 100, 100, 200, 200);
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.OnClick().AddListener([&clicks] { ++clicks; });

    button.SetInteractable(false);
    scene.driver.Click("Canvas/Button");
    EXPECT_EQ(clicks, 0);

    // Made interactable again first, so that the next refused click can be due to the group alone.
    button.SetInteractable(true);
    // The group sits on the canvas object, above the button: a button clicks only if its own flag
    // and the group above it both allow it.
    auto& group = scene.canvas->GetGameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    scene.driver.Click("Canvas/Button");
    EXPECT_EQ(clicks, 0);

    group.SetInteractable(true);
    scene.driver.Click("Canvas/Button");
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ADisabledEventSystemRoutesNothingAndReleasesItsPointers) {
    GameObject& button = scene.Box("Button", 100, 100, 200, 200);
    scene.Journal(button);

    const int finger = scene.driver.Press({150, 150});
    // Disabling closes the open pointer with an exit but sends no up and no click, so a press that
    // is cut short does not count as a click.
    scene.eventSystem->SetEnabled(false);
    EXPECT_EQ(scene.TakeJournal(), (Journal{"Button:enter", "Button:down", "Button:exit"}));

    scene.driver.Release(finger);
    // Press returns the finger's id, so this is a complete tap, made while the system is off.
    scene.driver.Release(scene.driver.Press({150, 150}));
    EXPECT_TRUE(scene.TakeJournal().empty());
}

TEST_F(EventSystemTest, OnlyTheCurrentOfSeveralEventSystemsRoutes) {
    GameObject& button = scene.Box("Button", 100, 100, 200, 200);
    scene.Journal(button);
    // The scene's own event system came first and stays current. If both routed, each event would
    // stand in the journal twice.
    GameObject::Create("SecondEventSystem").AddComponent<EventSystem>();

    scene.driver.Click("Canvas/Button");

    EXPECT_EQ(scene.TakeJournal(),
              (Journal{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
}

TEST_F(EventSystemTest, TheMouseHoversWithoutPressing) {
    GameObject& button = scene.Box("Button", 100, 100, 200, 200);
    scene.Journal(button);

    InputInjector::SetMousePosition({150, 150});
    // Two frames with the mouse at rest: the enter comes once and is not repeated while the
    // pointer stays.
    scene.runtime.StepFrames(2);
    InputInjector::SetMouseButton(0, true);
    scene.runtime.StepFrames(1);
    InputInjector::SetMouseButton(0, false);
    scene.runtime.StepFrames(1);
    // Unlike a lifted finger, the mouse is still over the button after its button is released, so
    // the exit comes only with this move.
    InputInjector::SetMousePosition({900, 900});
    scene.runtime.StepFrames(1);

    EXPECT_EQ(scene.TakeJournal(),
              (Journal{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
}

TEST_F(EventSystemTest, AFingerMissingFromAQueuedFrameIsLifted) {
    GameObject& button = scene.Box("Button", 100, 100, 200, 200);
    scene.Journal(button);

    InputSnapshot down;
    down.touches.push_back({4, {150, 150}, {}, TouchPhase::Began, 1});
    InputInjector::QueueFrame(down);
    // The second frame holds no touches at all, not even an ended one. Finger 4 counts as lifted
    // where it was last seen, so the press ends in a normal click.
    InputInjector::QueueFrame(InputSnapshot{});
    scene.runtime.StepFrames(2);

    EXPECT_EQ(scene.TakeJournal(),
              (Journal{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit"}));
}

TEST_F(EventSystemTest, IsPointerOverGameObjectFollowsTheHit) {
    scene.Box("Button", 100, 100, 200, 200);
    const int overUi = scene.driver.Press({150, 150});
    const int overWorld = scene.driver.Press({1000, 800});

    EXPECT_TRUE(scene.eventSystem->IsPointerOverGameObject(overUi));
    EXPECT_FALSE(scene.eventSystem->IsPointerOverGameObject(overWorld));
    // An id that no pointer has is answered with false and is not an error.
    EXPECT_FALSE(scene.eventSystem->IsPointerOverGameObject(99));
    scene.driver.Release(overUi);
    scene.driver.Release(overWorld);
}

}  // namespace
}  // namespace engine::ui::test
