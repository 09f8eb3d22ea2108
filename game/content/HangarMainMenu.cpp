/*
 * Builds parts of the hangar interface from code: the VIP and social-login buttons of the main
 * menu, the post-battle statistics screen, and the object with the ad and login wrappers. The two
 * interface builders create boxes, labels and press areas through shared helpers, then store the
 * widgets in fields of the screen component, which is how that component reaches them. The main
 * menu's component has to be on its object beforehand, while the statistics screen adds its own.
 * Caption texts are not set here.
 */
#include "game/content/HangarMainMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/content/UiBox.h"
#include "game/foundation/VardleButtonBase.h"
#include "game/hangar/ChangeUiSystemState.h"
#include "game/hangar/UIScreenBattleStatistic.h"
#include "game/hangar/UiScreenMainMenu.h"
#include "game/hangar/UiScreens.h"
#include "game/services/FbProvider.h"
#include "game/services/IronSourceProvider.h"

namespace Script::Content {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::Text;
using Utils::Input::VardleButtonBase;
namespace HangarScreens = Ui::Screens::HangarUiScreens;

// The menu's boxes sit at offsets from their parent's middle; most captions are this big.
constexpr Vector2 Middle{0.5f, 0.5f};
constexpr Vector2 CaptionSize{320.f, 60.f};

// A result picture of a card, filled from 0 to 1 when the card's pick is answered; hidden until then.
Image& ResultPicture(const char* name, GameObject& card) {
    GameObject& object = Box(name, card, Middle, {0.f, 0.f}, {220.f, 300.f});
    Image& image = object.AddComponent<Image>();
    image.SetType(Image::Type::Filled);
    // The picture covers most of its card, 220 by 300 on 240 by 320, so as a raycast target it
    // would stand between the pointer and the card's press area.
    image.SetRaycastTarget(false);
    object.SetActive(false);
    return image;
}

}  // namespace

void BuildMainMenuButtons(GameObject& mainMenu) {
    // Null when the screen component has not been added yet. The buttons are still created then,
    // but nothing refers to them and the object gets no CanvasGroup, so add the component before
    // calling this.
    auto* menu = mainMenu.GetComponent<HangarScreens::UiScreenMainMenu>();
    VardleButtonBase& vip =
        PressArea(MainMenuVipButtonName, mainMenu, Middle, {-800.f, 300.f}, {200.f, 90.f});
    GameObject& badge = Box("ImageVip", vip.GetGameObject(), Middle, {-70.f, 0.f}, {60.f, 60.f});
    Image& badgeImage = badge.AddComponent<Image>();
    badgeImage.SetRaycastTarget(false);
    // The badge's 60 units and this label's 140 together make up the button's width of 200;
    // widening one means narrowing the other.
    Text& vipLabel = Label("LabelVip", vip.GetGameObject(), Middle, {30.f, 0.f}, {140.f, 60.f});

    VardleButtonBase& bind =
        PressArea(MainMenuBindButtonName, mainMenu, Middle, {-540.f, 300.f}, {260.f, 90.f});
    Text& bindLabel = Label("LabelBindAccountFb", bind.GetGameObject(), Middle, {0.f, 0.f}, {260.f, 60.f});
    if (menu != nullptr) {
        menu->ImageVip = &badgeImage;
        menu->ButtonVip = &vip;
        menu->LabelVip = &vipLabel;
        menu->ButtonBindAccountFb = &bind;
        menu->LabelBindAccountFb = &bindLabel;
        menu->canvasGroup = &mainMenu.AddComponent<engine::ui::CanvasGroup>();
    }
}

void BuildBattleStatistic(GameObject& root) {
    GameObject& screen = GameObject::CreateUi("BattleStatistic", &root.GetTransform());
    screen.GetRectTransform()->Stretch();
    screen.AddComponent<Image>().SetColor({0.f, 0.f, 0.f, 0.8f});
    auto& statistic = screen.AddComponent<HangarScreens::UIScreenBattleStatistic>();
    statistic.screenName = Ui::Screens::UiScreens::BattleStatistic;

    statistic.ScreenHeader = Label("ScreenHeader", screen, Middle, {0.f, 440.f}, {900.f, 80.f});
    // Captions at height 320 and their values at 250 share the columns -400, 0 and 400, which the
    // cards below use too.
    statistic.LabelKills = Label("LabelKills", screen, Middle, {-400.f, 320.f}, CaptionSize);
    statistic.LabelDamage = Label("LabelDamage", screen, Middle, {0.f, 320.f}, CaptionSize);
    statistic.LabelCoins = Label("LabelCoins", screen, Middle, {400.f, 320.f}, CaptionSize);
    statistic.LabelKillsCount = Label(StatisticKillsCountName, screen, Middle, {-400.f, 250.f}, CaptionSize);
    statistic.LabelDamageCount = Label(StatisticDamageCountName, screen, Middle, {0.f, 250.f}, CaptionSize);
    statistic.LabelCoinsCount = Label(StatisticCoinsCountName, screen, Middle, {400.f, 250.f}, CaptionSize);
    statistic.LabelSelectBonus = Label("LabelSelectBonus", screen, Middle, {0.f, 160.f}, {900.f, 60.f});

    // The last three members are references to the screen component's own fields, so assigning
    // through them fills the component directly. That works on a const row as well, since const
    // does not reach through a reference.
    struct CardOf {
        const char* name;
        float x;
        engine::Ref<VardleButtonBase>& card;
        engine::Ref<Image>& win;
        engine::Ref<Image>& lose;
    };
    const CardOf cards[] = {
        {StatisticCardFreeName, -400.f, statistic.CardFree, statistic.WinFree, statistic.LoseFree},
        {StatisticCardPayName, 0.f, statistic.CardPay, statistic.WinPay, statistic.LosePay},
        {StatisticCardVideoName, 400.f, statistic.CardVideo, statistic.WinVideo, statistic.LoseVideo},
    };
    // The first pass, for example, creates the free card at (-400, -100) and stores it in
    // CardFree, with its pictures in WinFree and LoseFree. The pictures have the same two names
    // under every card, so look them up below their card.
    for (const CardOf& of : cards) {
        VardleButtonBase& card = PressArea(of.name, screen, Middle, {of.x, -100.f}, {240.f, 320.f});
        of.card = &card;
        of.win = &ResultPicture("Win", card.GetGameObject());
        of.lose = &ResultPicture("Lose", card.GetGameObject());
    }

    VardleButtonBase& back = PressArea(StatisticCloseName, screen, Middle, {0.f, -400.f}, {300.f, 90.f});
    Label("Text", back.GetGameObject(), Middle, {0.f, 0.f}, {300.f, 90.f});
    // The target state sits on the button's own object, next to its press area.
    back.GetGameObject().AddComponent<Ui::Screens::ChangeUiSystemState>().state =
        Ui::Screens::UiScreens::MainMenu;
}

void BuildPlatformServices() {
    GameObject& services = GameObject::Create(PlatformServicesName);
    services.AddComponent<Utils::IronSourceProvider>();
    services.AddComponent<Managers::FbProvider>();
}

}  // namespace Script::Content
