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

GameObject& Child(const char* name, GameObject& parent, Vector2 position, Vector2 size) {
    return Box(name, parent, {0.5f, 0.5f}, position, size);
}

Text& Caption(const char* name, GameObject& parent, Vector2 position, Vector2 size = {320.f, 60.f}) {
    Text& label = Child(name, parent, position, size).AddComponent<Text>();
    label.SetRaycastTarget(false);
    return label;
}

// A pressable image with the game's button on it.
VardleButtonBase& PressArea(const char* name, GameObject& parent, Vector2 position, Vector2 size) {
    GameObject& object = Child(name, parent, position, size);
    object.AddComponent<Image>();
    return object.AddComponent<VardleButtonBase>();
}

// A result picture of a card, filled from 0 to 1 when the card's pick is answered; hidden until then.
Image& ResultPicture(const char* name, GameObject& card) {
    GameObject& object = Child(name, card, {0.f, 0.f}, {220.f, 300.f});
    Image& image = object.AddComponent<Image>();
    image.SetType(Image::Type::Filled);
    image.SetRaycastTarget(false);
    object.SetActive(false);
    return image;
}

}  // namespace

void BuildMainMenuButtons(GameObject& mainMenu) {
    auto* menu = mainMenu.GetComponent<HangarScreens::UiScreenMainMenu>();
    VardleButtonBase& vip = PressArea(MainMenuVipButtonName, mainMenu, {-800.f, 300.f}, {200.f, 90.f});
    GameObject& badge = Child("ImageVip", vip.GetGameObject(), {-70.f, 0.f}, {60.f, 60.f});
    Image& badgeImage = badge.AddComponent<Image>();
    badgeImage.SetRaycastTarget(false);
    Text& vipLabel = Caption("LabelVip", vip.GetGameObject(), {30.f, 0.f}, {140.f, 60.f});

    VardleButtonBase& bind = PressArea(MainMenuBindButtonName, mainMenu, {-540.f, 300.f}, {260.f, 90.f});
    Text& bindLabel = Caption("LabelBindAccountFb", bind.GetGameObject(), {0.f, 0.f}, {260.f, 60.f});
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

    statistic.ScreenHeader = Caption("ScreenHeader", screen, {0.f, 440.f}, {900.f, 80.f});
    statistic.LabelKills = Caption("LabelKills", screen, {-400.f, 320.f});
    statistic.LabelDamage = Caption("LabelDamage", screen, {0.f, 320.f});
    statistic.LabelCoins = Caption("LabelCoins", screen, {400.f, 320.f});
    statistic.LabelKillsCount = Caption(StatisticKillsCountName, screen, {-400.f, 250.f});
    statistic.LabelDamageCount = Caption(StatisticDamageCountName, screen, {0.f, 250.f});
    statistic.LabelCoinsCount = Caption(StatisticCoinsCountName, screen, {400.f, 250.f});
    statistic.LabelSelectBonus = Caption("LabelSelectBonus", screen, {0.f, 160.f}, {900.f, 60.f});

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
    for (const CardOf& of : cards) {
        VardleButtonBase& card = PressArea(of.name, screen, {of.x, -100.f}, {240.f, 320.f});
        of.card = &card;
        of.win = &ResultPicture("Win", card.GetGameObject());
        of.lose = &ResultPicture("Lose", card.GetGameObject());
    }

    VardleButtonBase& back = PressArea(StatisticCloseName, screen, {0.f, -400.f}, {300.f, 90.f});
    Caption("Text", back.GetGameObject(), {0.f, 0.f}, {300.f, 90.f});
    back.GetGameObject().AddComponent<Ui::Screens::ChangeUiSystemState>().state =
        Ui::Screens::UiScreens::MainMenu;
}

void BuildPlatformServices() {
    GameObject& services = GameObject::Create(PlatformServicesName);
    services.AddComponent<Utils::IronSourceProvider>();
    services.AddComponent<Managers::FbProvider>();
}

}  // namespace Script::Content
