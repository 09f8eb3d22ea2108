/*
 * Builds the entry scene in code and registers it, along with background pictures for the scenes
 * it can lead to. The builder first creates the app-wide objects, then the canvas with its
 * background, match label, progress bar and hidden error panel, and last the SceneLoader, whose
 * fields receive references to those widgets. From there SceneLoader is in charge, as nothing here
 * reacts to events. LoaderTargets lists the destinations, and the picture paths are derived from
 * it.
 */
#include "game/content/Loader.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/sdk/LocalNotifications.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "game/content/UiBox.h"
#include "game/services/PushNotifications.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using engine::Vector2;
using Utils::SceneLoader;

engine::ui::Text& AddLabel(GameObject& object, int fontSize) {
    auto& label = object.AddComponent<engine::ui::Text>();
    label.SetFontSize(fontSize);
    // Labels never catch the button's presses.
    label.SetRaycastTarget(false);
    return label;
}

void BuildLoaderScene() {
    // The quit signal lives from the first scene on, before any backend call.
    GameObject::Create("GlobalCancellationToken").AddComponent<Managers::GlobalCancellationToken>();
    // The reminder scheduler and the notifications manager it drives share one object that outlives
    // the loader; later passes through the loader destroy their duplicate.
    GameObject& notifications = GameObject::Create("PushNotifications");
    // Added first, so the manager is already on the object when the scheduler that drives it
    // starts.
    notifications.AddComponent<engine::sdk::LocalNotifications>();
    notifications.AddComponent<Utils::PushNotifications>();
    GameObject::Create("EventSystem").AddComponent<engine::ui::EventSystem>();

    GameObject& canvas = GameObject::CreateUi(LoaderCanvasName);
    canvas.AddComponent<engine::ui::Canvas>();

    GameObject& background = GameObject::CreateUi("Background", &canvas.GetTransform());
    background.GetRectTransform()->Stretch();
    auto& backgroundImage = background.AddComponent<engine::ui::Image>();
    backgroundImage.SetRaycastTarget(false);

    // The match label, the bar and the progress text are stacked near the bottom edge at 220, 140
    // and 90. Taken as centres, with heights of 60, 36 and 50, these leave gaps of 32 and 7, so a
    // taller bar or text would soon overlap.
    GameObject& matchLabel = Box("LabelFindingMatch", canvas, {0.5f, 0.f}, {0.f, 220.f}, {900.f, 60.f});
    auto& matchText = AddLabel(matchLabel, 36);

    GameObject& sliderObject = Box("Slider", canvas, {0.5f, 0.f}, {0.f, 140.f}, {1200.f, 36.f});
    auto& sliderTrack = sliderObject.AddComponent<engine::ui::Image>();
    sliderTrack.SetColor({0.1f, 0.1f, 0.1f, 0.8f});
    auto& slider = sliderObject.AddComponent<engine::ui::Slider>();
    // A progress bar, not a control.
    slider.SetInteractable(false);
    slider.SetWholeNumbers(true);
    // The slider's own Image serves as the dark track. This child is drawn over it and is the part
    // the slider resizes as its value changes.
    GameObject& fill = GameObject::CreateUi("Fill", &sliderObject.GetTransform());
    auto& fillImage = fill.AddComponent<engine::ui::Image>();
    fillImage.SetColor({0.85f, 0.65f, 0.15f, 1.f});
    fillImage.SetRaycastTarget(false);
    slider.SetFillRect(&fill);

    GameObject& progressLabel = Box("ProgressText", canvas, {0.5f, 0.f}, {0.f, 90.f}, {300.f, 50.f});
    auto& progressText = AddLabel(progressLabel, 32);

    // Hidden until a step needs it; it lies over everything else of the loader.
    GameObject& panel = Box("ConnectionError", canvas, {0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 520.f});
    panel.AddComponent<engine::ui::Image>().SetColor({0.f, 0.f, 0.f, 0.9f});
    GameObject& panelLabel = Box("Text", panel, {0.5f, 0.5f}, {0.f, 90.f}, {900.f, 260.f});
    auto& panelText = AddLabel(panelLabel, 34);
    panelText.SetSupportRichText(true);
    GameObject& buttonObject = Box("ButtonNewVersion", panel, {0.5f, 0.f}, {0.f, 100.f}, {420.f, 110.f});
    buttonObject.AddComponent<engine::ui::Image>().SetColor({0.2f, 0.6f, 0.2f, 1.f});
    auto& button = buttonObject.AddComponent<engine::ui::Button>();
    GameObject& buttonLabel = Box("Text", buttonObject, {0.5f, 0.5f}, {0.f, 0.f}, {400.f, 90.f});
    AddLabel(buttonLabel, 36).SetText("UPDATE");
    // The text and the button go inactive with their parent, so a single SetActive(true) on the
    // panel brings the whole message back.
    panel.SetActive(false);

    // Created after the widgets, because its fields point at them. The error panel is passed as a
    // GameObject, to be switched on as a whole, while the others are passed as components.
    auto& loader = GameObject::Create("SceneLoader").AddComponent<SceneLoader>();
    loader.ConnectionError = panel;
    loader.ConnectionErrorText = panelText;
    loader.ButtonNewVersion = button;
    loader.LabelFindingMatch = matchText;
    loader.slider = slider;
    loader.progressText = progressText;
    loader.loaderBg = backgroundImage;
}

}  // namespace

// The hangar comes first, followed by the maps in the order MapSceneNames returns them; with no
// maps the list still holds the hangar.
std::vector<std::string> LoaderTargets() {
    std::vector<std::string> targets{SceneLoader::HangarSceneName};
    const std::vector<std::string> maps = MapSceneNames();
    targets.insert(targets.end(), maps.begin(), maps.end());
    return targets;
}

void RegisterLoaderScene() {
    engine::SceneRegistry::Register(EntrySceneName, BuildLoaderScene);
    // Our own placeholder pictures: the sprite registry knows them by path.
    for (const std::string& target : LoaderTargets()) {
        // The path is the folder followed directly by the scene name, so a map added to
        // MapSceneNames gets its picture registered with no change here.
        engine::Resources::RegisterSprite(SceneLoader::BackgroundFolder + target);
    }
}

}  // namespace Script::Content
