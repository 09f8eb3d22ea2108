#include "game/content/Tutorial.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/content/BattleHud.h"
#include "game/content/Characters.h"
#include "game/content/Maps.h"
#include "game/tutorial/CompleteTutorialTrigger.h"
#include "game/tutorial/HitTargetsTutorialController.h"
#include "game/tutorial/HitableObjectTutorial.h"
#include "game/tutorial/ShowMessageAtPlayerColliding.h"
#include "game/tutorial/ShowSolution.h"
#include "game/tutorial/ShowSolutionAimingButton.h"
#include "game/tutorial/ShowSolutionReloadingButton.h"
#include "game/tutorial/TutorialBarrier.h"

namespace Script::Content {

namespace {

using engine::AnimatorConditionMode;
using engine::GameObject;
using engine::Vector2;

constexpr float TargetHitClipLength = 0.5f;
constexpr float BarrierOpenClipLength = 1.f;
constexpr float HintClipLength = 1.5f;
// Above the battle HUD, so the hints show over its buttons.
constexpr int TutorialCanvasSortingOrder = 10;

GameObject* FindRoot(const std::vector<GameObject*>& roots, std::string_view name) {
    const auto found = std::find_if(roots.begin(), roots.end(), [name](const GameObject* root) {
        return root != nullptr && root->Name() == name;
    });
    return found == roots.end() ? nullptr : *found;
}

GameObject* FindInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
    const std::size_t slash = path.find('/');
    GameObject* root = FindRoot(roots, path.substr(0, slash));
    if (root == nullptr || slash == std::string_view::npos) {
        return root;
    }
    engine::Transform* found = root->GetTransform().Find(path.substr(slash + 1));
    return found == nullptr ? nullptr : &found->GetGameObject();
}

// A pose and a clip entered from any state on `trigger` (again while it plays), then the pose again.
std::shared_ptr<const engine::AnimatorController> MakePulseController(const char* name, const char* trigger,
                                                                      const char* pose, const char* clip,
                                                                      float clipLength) {
    auto made = std::make_shared<engine::AnimatorController>(name);
    made->AddTrigger(trigger);
    made->AddState({pose, 0.f, false, 1.f, {}}).AddState({clip, clipLength, false, 1.f, {}});
    made->AddAnyStateTransition({clip, {{AnimatorConditionMode::If, trigger, 0.f}}, false, true})
        .AddTransition(clip, {pose, {}, true, false});
    return made;
}

// A target: idle, and a short shake on every hit.
std::shared_ptr<const engine::AnimatorController> TargetController() {
    static const auto controller = MakePulseController(
        "TutorialTarget", Tutorial::HitableObjectTutorial::HitTrigger, "Idle", "Hit", TargetHitClipLength);
    return controller;
}

// The barrier: closed, then the opening clip, whose end lets the player through, then open for good.
std::shared_ptr<const engine::AnimatorController> BarrierController() {
    static const auto controller = [] {
        auto made = std::make_shared<engine::AnimatorController>("TutorialBarrier");
        made->AddTrigger(Tutorial::HitTargetsTutorialController::OpenTrigger);
        made->AddState({"Closed", 0.f, false, 1.f, {}})
            .AddState({"Opening",
                       BarrierOpenClipLength,
                       false,
                       1.f,
                       {{BarrierOpenClipLength, Tutorial::TutorialBarrier::OpenedEvent}}})
            .AddState({"Open", 0.f, false, 1.f, {}});
        made->AddTransition(
                "Closed",
                {"Opening",
                 {{AnimatorConditionMode::If, Tutorial::HitTargetsTutorialController::OpenTrigger, 0.f}},
                 false,
                 false})
            .AddTransition("Opening", {"Open", {}, true, false});
        return std::shared_ptr<const engine::AnimatorController>(made);
    }();
    return controller;
}

// A hint: hidden, and a pulse each time it is shown.
std::shared_ptr<const engine::AnimatorController> HintController() {
    static const auto controller = MakePulseController(
        "TutorialHint", Tutorial::ShowSolution::ShowSolutionTrigger, "Hidden", "Pulse", HintClipLength);
    return controller;
}

// Pictures of the tutorial canvas never take a press: the HUD's buttons and touch areas lie under them.
engine::ui::Image& AddPicture(GameObject& object, engine::Color color) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

// Lays `hint` over the HUD object at `hudPath` (both canvases cover the screen), or leaves it in the
// fallback box when the scene has no HUD.
void CoverHudObject(GameObject& hint, const char* hudPath, Vector2 fallbackAnchor, Vector2 fallbackPosition) {
    engine::RectTransform& rect = *hint.GetRectTransform();
    rect.SetBox(fallbackAnchor, fallbackPosition, {200.f, 200.f});
    GameObject* hud = GameObject::Find(hudPath);
    const engine::RectTransform* target = hud == nullptr ? nullptr : hud->GetRectTransform();
    if (target == nullptr) {
        return;
    }
    rect.SetAnchorMin(target->AnchorMin());
    rect.SetAnchorMax(target->AnchorMax());
    rect.SetPivot(target->Pivot());
    rect.SetAnchoredPosition(target->AnchoredPosition());
    rect.SetSizeDelta(target->SizeDelta());
}

struct TutorialCanvas {
    GameObject* messageBox = nullptr;
    engine::ui::Text* messageText = nullptr;
};

// The message box in the upper middle, the aim hint over the HUD's aim button with a fader over the
// rest of the screen, and the reload hint over the HUD's reload button. Built after the HUD.
TutorialCanvas BuildTutorialCanvas() {
    GameObject& root = GameObject::CreateUi(TutorialCanvasName);
    root.AddComponent<engine::ui::Canvas>().SetSortingOrder(TutorialCanvasSortingOrder);
    root.GetRectTransform()->Stretch();

    TutorialCanvas canvas;
    GameObject& box = GameObject::CreateUi("MessageBox", &root.GetTransform());
    box.GetRectTransform()->SetBox({0.5f, 1.f}, {0.f, -120.f}, {720.f, 120.f});
    AddPicture(box, {0.f, 0.f, 0.f, 0.6f});
    GameObject& label = GameObject::CreateUi("Text", &box.GetTransform());
    label.GetRectTransform()->Stretch();
    auto& text = label.AddComponent<engine::ui::Text>();
    text.SetFontSize(36);
    text.SetRaycastTarget(false);
    box.SetActive(false);
    canvas.messageBox = &box;
    canvas.messageText = &text;

    GameObject& aiming = GameObject::CreateUi("AimingHint", &root.GetTransform());
    aiming.GetRectTransform()->Stretch();
    aiming.AddComponent<engine::Animator>().SetController(HintController());
    GameObject& fader = GameObject::CreateUi("Fader", &aiming.GetTransform());
    fader.GetRectTransform()->Stretch();
    GameObject& button = GameObject::CreateUi("Button", &aiming.GetTransform());
    CoverHudObject(button, BattleHudPaths::AimButton, {1.f, 0.f}, {-410.f, 120.f});
    auto& hint = aiming.AddComponent<Tutorial::ShowSolutionAimingButton>();
    hint._faderImage = AddPicture(fader, {0.f, 0.f, 0.f, 0.5f});
    hint._buttonImage = AddPicture(button, {1.f, 0.9f, 0.3f, 0.8f});

    GameObject& reloading = GameObject::CreateUi("ReloadingHint", &root.GetTransform());
    CoverHudObject(reloading, BattleHudPaths::ReloadButton, {1.f, 0.f}, {-140.f, 420.f});
    reloading.AddComponent<engine::Animator>().SetController(HintController());
    AddPicture(reloading, {1.f, 0.9f, 0.3f, 0.8f});
    reloading.AddComponent<Tutorial::ShowSolutionReloadingButton>();
    return canvas;
}

bool InstallTarget(const std::vector<GameObject*>& roots, const char* path, bool upper) {
    GameObject* target = FindInRoots(roots, path);
    if (target == nullptr) {
        engine::Log::Error("[Tutorial] The tutorial map has no target {0}", path);
        return false;
    }
    // Bullets hurt only what carries this tag.
    target->SetTag(ShootableTag);
    auto& animator = target->AddComponent<engine::Animator>();
    animator.SetController(TargetController());
    auto& hitable = target->AddComponent<Tutorial::HitableObjectTutorial>();
    hitable.runAnimationOnHit = true;
    hitable.animator = animator;
    // The lower target is the easy first one; its hit points at the aim button for the upper one.
    hitable.runHelperUseAiming = !upper;
    hitable.runHelperUpperTarget = upper;
    hitable.runHelperDownTarget = !upper;
    return true;
}

}  // namespace

bool BuildTutorialScene(const std::vector<GameObject*>& roots) {
    bool complete = true;
    const TutorialCanvas canvas = BuildTutorialCanvas();

    // Only the player's soldier: in the tutorial the spawner brings no bots.
    GameObject::Create(SpawnerObjectName).AddComponent<Managers::MapLocalSpawner>().CollectComponents();

    complete = InstallTarget(roots, TutorialTargetLowerPath, false) && complete;
    complete = InstallTarget(roots, TutorialTargetUpperPath, true) && complete;

    auto& controller =
        GameObject::Create(TutorialControllerName).AddComponent<Tutorial::HitTargetsTutorialController>();

    if (GameObject* barrier = FindRoot(roots, TutorialBarrierName)) {
        auto& animator = barrier->AddComponent<engine::Animator>();
        animator.SetController(BarrierController());
        barrier->AddComponent<Tutorial::TutorialBarrier>();
        controller.barrierAnimator = animator;
    } else {
        engine::Log::Error("[Tutorial] The tutorial map has no {0}", TutorialBarrierName);
        complete = false;
    }

    if (GameObject* zone = FindRoot(roots, TutorialMessageTriggerName)) {
        auto& message = zone->AddComponent<Tutorial::ShowMessageAtPlayerColliding>();
        message.messageBox = canvas.messageBox;
        message.messageText = canvas.messageText;
        controller.triggerShowHitTargetsMessageBox = *zone;
    } else {
        engine::Log::Error("[Tutorial] The tutorial map has no {0}", TutorialMessageTriggerName);
        complete = false;
    }

    if (GameObject* finish = FindRoot(roots, TutorialFinishTriggerName)) {
        finish->AddComponent<Tutorial::CompleteTutorialTrigger>();
    } else {
        engine::Log::Error("[Tutorial] The tutorial map has no {0}", TutorialFinishTriggerName);
        complete = false;
    }
    return complete;
}

}  // namespace Script::Content
