/*
 * Drives the hangar as a player would, by clicking interface paths and reading labels, and prints
 * what it finds. The constructor turns the plan into a queue of steps: either the return from a
 * battle alone, or a tour of the screens, a launch or both. Observe works beside the steps and
 * answers windows that open by themselves, while Ready and ChainQuiet hold steps back until those
 * are gone. Many actions are split in two, the first step keeping the old values in members and a
 * later one printing them beside the new. The launch leaves the balances in the shared outcome,
 * where the return finds them.
 */
#include "apps/game/HangarWalk.h"

#include <cstdio>
#include <map>

#include "engine/core/Scene.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/InAppStore.h"
#include "engine/ui/CanvasGroup.h"
#include "game/content/Hangar.h"
#include "game/content/HangarMainMenu.h"
#include "game/content/HangarPreview.h"
#include "game/content/Maps.h"
#include "game/foundation/LocalizationManager.h"

namespace game_app {

namespace {

using namespace Script::Content;

// A name of the allowed letters, different from the one the player has.
std::string NewName(const std::string& current) {
    // The two names alternate, so a repeated run still makes a real change: AUTOPLAYER becomes
    // AUTOPILOT, and any other name becomes AUTOPLAYER.
    return current == "AUTOPLAYER" ? "AUTOPILOT" : "AUTOPLAYER";
}

// The battle-mode screen's buttons by the names the command line gives them.
const std::map<std::string, const char*>& ModeButtons() {
    // Built on the first call and shared afterwards. The map sorts by name, so Modes lists
    // eight-against-eight first and not in the order written here.
    static const std::map<std::string, const char*> buttons{
        {"random", HangarBattleMenuRandomPath},
        {"one-against-one", HangarBattleMenuOneXOnePath},
        {"three-against-three", HangarBattleMenuThreeXThreePath},
        {"eight-against-eight", HangarBattleMenuEightXEightPath},
        {"free-for-all", HangarBattleMenuDeathmatchPath},
        {"flag-capture", HangarBattleMenuCaptureFlagPath},
    };
    return buttons;
}

// Negative numbers bring their own sign, so only the plus is added: 120 gives "+120", -30 gives
// "-30" and 0 gives "+0".
std::string Signed(long long value) {
    return (value >= 0 ? "+" : "") + std::to_string(value);
}

}  // namespace

// The outcome is held by reference and must outlive the walk, as must the walk itself while its
// queued steps still point to it.
HangarWalk::HangarWalk(engine::Runtime& runtime, Plan plan, BattleOutcome& outcome)
    : Walk(runtime, "hangar"), _plan(std::move(plan)), _outcome(outcome) {
    // The ad network's stand-in has a rewarded video ready, as a network with a filled inventory would.
    engine::sdk::AdNetwork::Instance().SetRewardedAvailable(true);
    // A return ignores the plan's other wishes, so screens and launch are not queued behind it.
    if (_plan.afterBattle) {
        BuildReturn();
        return;
    }
    // The screens come before the launch because the launch leaves the hangar, and with it the
    // menus these steps click.
    if (_plan.visitScreens) {
        BuildScreens();
    }
    if (!_plan.launchMode.empty()) {
        BuildLaunch();
    }
}

// Reads the same map that the launch looks its mode up in, so a name listed here is sure to be
// found there.
std::vector<std::string> HangarWalk::Modes() {
    std::vector<std::string> modes;
    for (const auto& [name, button] : ModeButtons()) {
        modes.push_back(name);
    }
    return modes;
}

// Tells whether the hangar is free for the next click. The main menu has to exist but not to be
// visible, so this also works as a condition inside the other screens.
bool HangarWalk::Ready() const {
    return _ui.Exists(HangarMainMenuPath) && !Shown(HangarOverlayPath) &&
           !Shown(HangarConnectionScreenPath) && OpenChainWindow().empty();
}

// An active menu may still be fading in, so its opacity must be almost full as well. A menu
// without a canvas group counts as visible as soon as it is active.
bool HangarWalk::InMainMenu() const {
    const engine::GameObject* menu = _ui.TryFind(HangarMainMenuPath);
    if (menu == nullptr || !menu->ActiveInHierarchy()) {
        return false;
    }
    const auto* group = menu->GetComponent<engine::ui::CanvasGroup>();
    return group == nullptr || group->Alpha() > 0.99f;
}

// Returns the path of the first open window, or an empty string. The order of the list decides
// which one is answered first when several are open.
std::string HangarWalk::OpenChainWindow() const {
    for (const char* path : {HangarBattleStatisticPath, HangarLevelUpPath, HangarSelectFractionPath,
                             HangarOfferPath, HangarRateUsPath, HangarReceivedPath, HangarShopPath}) {
        // A shop the walk opened itself is no chain window; without this Observe would close it
        // before the purchase. The comparison goes through a string to compare the text and not
        // the pointers.
        if (path == std::string(HangarShopPath) && _shopByWalk) {
            continue;
        }
        if (Shown(path)) {
            return path;
        }
    }
    return {};
}

// One window may follow another with a short gap between them, so a moment without a window is not
// enough. After a gesture at 10.0 seconds the chain counts as quiet once 12.0 has passed.
bool HangarWalk::ChainQuiet() const {
    return OpenChainWindow().empty() && _runtime.Now() - _lastWindowGesture > 2.0;
}

// Answers at most one window with one click a call. Keeping 0.4 seconds between gestures gives the
// interface time to react before the next look.
void HangarWalk::Observe() {
    const std::string window = OpenChainWindow();
    if (window.empty() || !_ui.Exists(HangarMainMenuPath) || Shown(HangarOverlayPath) ||
        _runtime.Now() - _lastWindowGesture < 0.4) {
        return;
    }
    std::string button;
    if (window == HangarBattleStatisticPath) {
        const std::string video = At(HangarBattleStatisticPath, StatisticCardVideoName);
        // The statistics window is handled in two visits, told apart by _videoSince. The first
        // prints the numbers, starts the clock and clicks the video card if there is one; the
        // second, more than 4 seconds later, reads the result and closes the window.
        if (_videoSince < 0.0) {
            std::printf("[game] window: battle statistics: coins %s, kills %s, damage %s\n",
                        Text(At(HangarBattleStatisticPath, StatisticCoinsCountName)).c_str(),
                        Text(At(HangarBattleStatisticPath, StatisticKillsCountName)).c_str(),
                        Text(At(HangarBattleStatisticPath, StatisticDamageCountName)).c_str());
            _videoSince = _runtime.Now();
            if (Shown(video)) {
                std::printf("[game] statistics: the video card, watching the ad\n");
                button = video;
            }
        } else if (_runtime.Now() - _videoSince > 4.0) {
            // The video has played and the card's reward filled in.
            std::printf("[game] statistics: video card %s; coins %s, soft %s\n",
                        Shown(video + "/Win") ? "won" : "not won",
                        Text(At(HangarBattleStatisticPath, StatisticCoinsCountName)).c_str(),
                        Text(At(HangarHeaderPath, "SoftCurrency")).c_str());
            button = At(HangarBattleStatisticPath, StatisticCloseName);
            // Back to the negative value, so the next statistics window begins with the first
            // visit again.
            _videoSince = -1.0;
        } else {
            // Waiting for the video is not a gesture, so the time of the last one stays as it is.
            return;
        }
    } else if (window == HangarSelectFractionPath) {
        const std::string card = At(HangarSelectFractionPath, "Cards/Card_Germany");
        std::printf("[game] fraction: choosing Germany (%s)\n",
                    Shown(card + "/Price") ? Text(card + "/Price").c_str() : "free");
        button = card + "/ButtonBuy";
    } else {
        // Prints the path behind its first slash. A path without a slash is printed whole, because
        // npos + 1 wraps round to 0.
        std::printf("[game] window: %s\n", window.substr(window.find('/') + 1).c_str());
        // The names are tried in this order and the first one shown is clicked, so continuing goes
        // before cancelling.
        for (const char* name : {"ButtonContinue", "ButtonOk", "ButtonBack", "ButtonCancel"}) {
            if (Shown(At(window.c_str(), name))) {
                button = At(window.c_str(), name);
                break;
            }
        }
    }
    // Set even if no button was found or the click is refused below, so the next try and its
    // output wait 0.4 seconds too.
    _lastWindowGesture = _runtime.Now();
    if (button.empty()) {
        return;
    }
    // A refusal is not an error here: the window is still open, so a later call tries again.
    // Uncaught, it would leave Observe as an exception.
    try {
        _ui.Click(button);
    } catch (const engine::testing::UiDriver::Refused& refused) {
        std::printf("[game] window: %s not yet (%s)\n", button.c_str(), refused.what());
    }
}

// Queues the click and the wait for the main menu, so the next screen can be opened from there.
// The path is captured by value because the steps run after this call has returned.
void HangarWalk::Back(const std::string& screen) {
    Add(
        "back from " + screen, [this, screen] { _ui.Click(screen + "/ButtonBack"); },
        [this] { return InMainMenu(); });
}

void HangarWalk::ReportHeader(const char* when) const {
    // The level label reads "lvl", a line break and the number.
    std::string level = Text(At(HangarHeaderPath, "Level"));
    // Turns the label's line break into a space so that the report stays on one line: "lvl" and 7
    // are printed as "lvl 7".
    std::replace(level.begin(), level.end(), '\n', ' ');
    std::printf("[game] hangar %s: name %s, level %s, soft %s, hard %s\n", when,
                Text(At(HangarHeaderPath, "Name")).c_str(), level.c_str(),
                Text(At(HangarHeaderPath, "SoftCurrency")).c_str(),
                Text(At(HangarHeaderPath, "HardCurrency")).c_str());
}

// Queues the tour; each screen is left before the next is opened, since all of them start from the
// main menu. The order matters in one place: the shop comes before the equipment so that what it
// brings can be spent there.
void HangarWalk::BuildScreens() {
    Add(
        "the main menu", [] {}, [this] { return InMainMenu() && Ready() && ChainQuiet(); }, 60.0);
    Add("the header", [this] { ReportHeader("at arrival"); });

    // A player without a character chooses the first fraction, free.
    Add(
        "choose a fraction",
        [this] {
            // A button for changing to a fraction shows that it is owned. The step then clicks
            // nothing, and its condition is met by the main menu that is already there.
            for (const char* fraction : {"Germany", "Usa", "Ussr", "England"}) {
                if (Shown(At(HangarMainMenuPath, std::string("ChangeCharacter_") + fraction))) {
                    std::printf("[game] fraction: %s owned\n", fraction);
                    return;
                }
            }
            _ui.Click(At(HangarMainMenuPath, "BuyNewCharacter"));
        },
        [this] { return InMainMenu() || Shown(HangarSelectFractionPath); });
    // The fraction window is a chain window: Observe buys its first card as soon as it opens.
    Add(
        "the first card bought", [] {}, [this] { return InMainMenu() && Ready(); });

    // The contracts of the day.
    Add(
        "open the quests", [this] { _ui.Click(At(HangarMainMenuPath, "ButtonQuests")); },
        [this] { return Shown(At(HangarQuestsPath, "LabelTimer")); });
    // The cards are numbered from 0 without gaps, so the first one not shown ends the loop and its
    // number is the count: Card0 to Card2 give 3.
    Add("read the quests", [this] {
        int cards = 0;
        std::string tasks;
        while (Shown(At(HangarQuestsPath, "Cards/Card" + std::to_string(cards)))) {
            const std::string card = At(HangarQuestsPath, "Cards/Card" + std::to_string(cards));
            tasks += (tasks.empty() ? "" : ", ") + Text(card + "/Task") + " " + Text(card + "/Progress");
            ++cards;
        }
        std::printf("[game] quests: %d cards (%s); %s\n", cards, tasks.c_str(),
                    Text(At(HangarQuestsPath, "LabelTimer")).c_str());
    });
    Back(HangarQuestsPath);

    // The leaderboard, both tabs.
    const auto readBoard = [this](const char* tab) {
        // Reads up to ten rows and stops at the first without a place, so the row number reached
        // is also the number of filled rows. The player's own row is found by comparing nicknames
        // with the header.
        int rows = 0;
        std::string own;
        for (; rows < 10; ++rows) {
            const std::string row = At(HangarLeaderBoardPath, "Players/Player" + std::to_string(rows));
            if (Text(row + "/Place").empty()) {
                break;
            }
            if (Text(row + "/Nickname") == Text(At(HangarHeaderPath, "Name"))) {
                own = Text(row + "/Place") + " with " + Text(row + "/Result");
            }
        }
        std::printf("[game] leaderboard %s: %d rows, own place %s; last week %s\n", tab, rows,
                    own.empty() ? "none" : own.c_str(),
                    Text(At(HangarLeaderBoardPath, "LastWeek/Gold")).c_str());
    };
    Add(
        "open the leaderboard", [this] { _ui.Click(At(HangarMainMenuPath, "ButtonLeaderBoard")); },
        // The rows fill once the board has loaded; a board without players stays empty.
        [this] {
            // An empty board looks the same as one still loading, so after 3 seconds without a
            // first row it is taken as empty.
            return Shown(HangarLeaderBoardPath) && Ready() &&
                   (!Text(At(HangarLeaderBoardPath, "Players/Player0/Place")).empty() || StepSeconds() > 3.0);
        });
    // The reader is copied into the step, because the local variable is gone by the time the step
    // runs.
    Add("read the damage tab", [readBoard] { readBoard("damage"); });
    Add(
        "the frags tab", [this] { _ui.Click(At(HangarLeaderBoardPath, "ButtonFrags")); },
        [this] { return Ready(); });
    Add("read the frags tab", [readBoard] { readBoard("frags"); });
    Back(HangarLeaderBoardPath);

    // Talents: one grenade level when there are points for it.
    Add(
        "open the talents", [this] { _ui.Click(At(HangarMainMenuPath, "ButtonTalents")); },
        [this] { return Shown(HangarTalentsPath); });
    Add(
        "buy a talent",
        [this] {
            const std::string points = Text(At(HangarTalentsPath, "PointCounter"));
            std::printf("[game] talents: %s\n", points.c_str());
            // The space in front of the zero matters: a label ending in " 0" means no points,
            // while one ending in " 10" still buys. A label shorter than two characters buys
            // nothing.
            if (points.size() >= 2 && points.substr(points.size() - 2) != " 0") {
                _ui.Click(At(HangarTalentsPath, "Grenade/Buy0"));
            }
        },
        [this] { return Ready(); });
    Add("read the talents", [this] {
        std::printf("[game] talents after a grenade level: %s, grenade marker %s\n",
                    Text(At(HangarTalentsPath, "PointCounter")).c_str(),
                    Shown(At(HangarTalentsPath, "Grenade/Marker0")) ? "lit" : "dark");
    });
    Back(HangarTalentsPath);

    // The name, while the change is free.
    Add(
        "open the nickname", [this] { _ui.Click(At(HangarMainMenuPath, "ButtonNickname")); },
        [this] { return Shown(HangarNicknamePath); });
    Add(
        "change the name",
        [this] {
            // Taken from the input field before typing, since both the number of backspaces and
            // the later report depend on it.
            _nameBefore = Text(At(HangarNicknamePath, "InputField"));
            // The coin marks a change that costs money. The walk leaves without one, and _newName
            // stays empty, which tells the next step to print nothing.
            if (Shown(At(HangarNicknamePath, "ButtonChange/Coin"))) {
                std::printf("[game] nickname: %s kept (a further change costs %s)\n", _nameBefore.c_str(),
                            Text(At(HangarNicknamePath, "ButtonChange/Text")).c_str());
                _ui.Click(At(HangarNicknamePath, "ButtonBack"));
                return;
            }
            _newName = NewName(_nameBefore);
            // One backspace for each character of the old name clears the field before the new one
            // is typed. For "ABC" that is three backspaces and then the name.
            _ui.Type(At(HangarNicknamePath, "InputField"), std::string(_nameBefore.size(), '\b') + _newName);
            _ui.Click(At(HangarNicknamePath, "ButtonChange"));
        },
        [this] { return InMainMenu() || Shown(At(HangarNicknamePath, "LabelError")); });
    Add("read the name", [this] {
        if (_newName.empty()) {
            return;
        }
        // A refused name leaves the window open, so it is closed here; the shop step that follows
        // clicks a button of the main menu.
        if (Shown(At(HangarNicknamePath, "LabelError"))) {
            std::printf("[game] nickname: %s refused: %s\n", _newName.c_str(),
                        Text(At(HangarNicknamePath, "LabelError")).c_str());
            _ui.Click(At(HangarNicknamePath, "ButtonBack"));
            return;
        }
        std::printf("[game] nickname: %s -> %s (header shows %s)\n", _nameBefore.c_str(), _newName.c_str(),
                    Text(At(HangarHeaderPath, "Name")).c_str());
    });

    // The cheapest product of the store the shop offers.
    Add(
        "open the shop",
        [this] {
            // Set before the click, so there is no moment at which Observe could take the open
            // shop for a chain window.
            _shopByWalk = true;
            _ui.Click(At(HangarMainMenuPath, "ButtonShop"));
        },
        [this] { return Shown(HangarShopPath); });
    Add(
        "buy the cheapest product",
        [this] {
            const engine::sdk::StoreCatalogueEntry* cheapest = nullptr;
            std::string button;
            for (const engine::sdk::StoreCatalogueEntry& entry :
                 engine::sdk::InAppStore::Instance().Catalogue()) {
                // A product's button may sit in the shop itself or in its VIP panel. Products with
                // no button shown in either place are passed over.
                for (const std::string& path : {At(HangarShopPath, "Buy_" + entry.storeId),
                                                At(HangarShopPath, "PanelVip/Buy_" + entry.storeId)}) {
                    // The comparison is strict, so of two products at the same price the earlier
                    // one stays: 4.99, 0.99 and 0.99 choose the second.
                    if (Shown(path) &&
                        (cheapest == nullptr || entry.price.ToDouble() < cheapest->price.ToDouble())) {
                        cheapest = &entry;
                        button = path;
                    }
                }
            }
            // With nothing to buy the shop is left by its back button, which meets the same
            // condition as a purchase. The product name stays empty, so the next step reports
            // nothing.
            if (cheapest == nullptr) {
                std::printf("[game] shop: no purchase offered on this platform\n");
                _ui.Click(At(HangarShopPath, "ButtonBack"));
                return;
            }
            // The product and the balances are written down before the click, because the header
            // may show the new amounts by the time they are reported.
            _product = cheapest->storeId + " for $" + cheapest->price.ToString();
            _balanceBefore = Text(At(HangarHeaderPath, "SoftCurrency")) + " soft, " +
                             Text(At(HangarHeaderPath, "HardCurrency")) + " hard";
            _ui.Click(button);
        },
        [this] { return InMainMenu() && Ready(); });
    Add("read the purchase", [this] {
        // Comes before the early return, so the shop counts as a chain window again even when
        // nothing was bought.
        _shopByWalk = false;
        if (_product.empty()) {
            return;
        }
        std::printf("[game] shop: bought %s; %s before, %s soft, %s hard after\n", _product.c_str(),
                    _balanceBefore.c_str(), Text(At(HangarHeaderPath, "SoftCurrency")).c_str(),
                    Text(At(HangarHeaderPath, "HardCurrency")).c_str());
    });
    // Equipment, with what the shop brought: the selected weapon's next level when the balance covers it,
    // then one grenade for the next battle.
    Add(
        "open the equipment", [this] { _ui.Click(At(HangarMainMenuPath, "ButtonWeapons")); },
        [this] { return Shown(HangarWeaponsPath); });
    Add(
        "upgrade the weapon",
        [this] {
            _weaponBefore = Text(At(HangarWeaponsPath, "LabelSelectedItemName"));
            const std::string price = Text(At(HangarWeaponsPath, "ButtonAction/LabelActionPrice"));
            const std::string soft = Text(At(HangarHeaderPath, "SoftCurrency"));
            // The action button must also carry the localized upgrade text, since its being
            // visible does not show which action it offers.
            const bool upgrade = Shown(At(HangarWeaponsPath, "ButtonAction")) &&
                                 Text(At(HangarWeaponsPath, "ButtonAction/LabelAction")) ==
                                     Script::Utils::LocalizationManager::Localize("upgrade");
            // An empty price or balance cannot be compared and is treated as no upgrade. A price
            // equal to the balance is still affordable.
            if (!upgrade || price.empty() || soft.empty() || Number(price) > Number(soft)) {
                std::printf("[game] equipment: %s, no upgrade within %s soft\n", _weaponBefore.c_str(),
                            soft.c_str());
                // The emptied name serves as the sign that nothing was bought: the condition below
                // then does not wait for a new name, and the next step stays silent.
                _weaponBefore.clear();
                return;
            }
            // Kept from before the click, because the button may show another price after the
            // upgrade.
            _weaponPrice = price;
            _ui.Click(At(HangarWeaponsPath, "ButtonAction"));
        },
        [this] {
            // A changed item name is the proof of the upgrade. Waiting for Ready alone could let
            // the step end before the label is redrawn.
            return Ready() && Shown(HangarWeaponsPath) &&
                   (_weaponBefore.empty() ||
                    Text(At(HangarWeaponsPath, "LabelSelectedItemName")) != _weaponBefore);
        });
    Add("read the weapon", [this] {
        if (!_weaponBefore.empty()) {
            std::printf("[game] equipment: upgraded %s to %s for %s soft (%s soft left)\n",
                        _weaponBefore.c_str(), Text(At(HangarWeaponsPath, "LabelSelectedItemName")).c_str(),
                        _weaponPrice.c_str(), Text(At(HangarHeaderPath, "SoftCurrency")).c_str());
        }
    });
    Back(HangarWeaponsPath);
    // One grenade and one aid kit for the next battle.
    for (const auto& [what, path] :
         {std::pair{"grenades", HangarScheduledGrenadePath}, std::pair{"aid kits", HangarScheduledAidPath}}) {
        // Both texts are copied into strings that the steps capture by value, since the steps run
        // long after this loop has ended.
        const std::string widget = path;
        const std::string name = what;
        Add(
            "schedule " + name, [this, widget] { _ui.Click(At(widget.c_str(), "ButtonAdd")); },
            [this] { return Ready(); });
        Add("read the scheduled " + name, [this, widget, name] {
            std::printf("[game] scheduled %s: %s, costing %s soft\n", name.c_str(),
                        Text(At(widget.c_str(), "Counter")).c_str(),
                        Text(At(widget.c_str(), "Price")).c_str());
        });
    }

    Add("the header at the end", [this] { ReportHeader("at the end"); });
}

// Queues the way from the main menu into a battle: choose the mode on its own screen, go back,
// then press the battle button. It needs a launch mode from the list that Modes returns.
void HangarWalk::BuildLaunch() {
    Add(
        "the main menu", [] {}, [this] { return InMainMenu() && Ready() && ChainQuiet(); }, 60.0);
    Add(
        "open the battle-mode screen", [this] { _ui.Click(HangarBattleModeButtonPath); },
        [this] { return Shown(HangarBattleMenuPath); });
    Add(
        "choose the battle mode",
        [this] {
            // The lookup throws on a name that is not in the map, so an unknown mode does not
            // start some other battle.
            const std::string button = ModeButtons().at(_plan.launchMode);
            _ui.Click(button);
            std::printf("[game] battle mode: %s (\"%s\"): %s\n", _plan.launchMode.c_str(),
                        Text(button + "/Text").c_str(), Text(HangarBattleMenuDescriptionPath).c_str());
        },
        [this] { return Ready(); });
    Back(HangarBattleMenuPath);
    Add(
        "press the battle button",
        [this] {
            // Stored before the click, as the header goes away with the hangar. The walk after the
            // battle is a separate object and gets these values through the outcome.
            _outcome.softBefore = Text(At(HangarHeaderPath, "SoftCurrency"));
            _outcome.hardBefore = Text(At(HangarHeaderPath, "HardCurrency"));
            std::printf("[game] battle button: mode label \"%s\", soft %s, hard %s\n",
                        Text(HangarBattleModeLabelPath).c_str(), _outcome.softBefore.c_str(),
                        _outcome.hardBefore.c_str());
            // The step is over when the active scene is a battle map, not when the button has
            // reacted, so loading counts towards its 60 seconds.
            _ui.Click(HangarBattleButtonPath);
        },
        [] { return Script::Content::IsBattleMap(engine::SceneManager::GetActiveScene().Name()); }, 60.0);
}

// Queues the report after a battle and then the social login. It relies on an outcome already
// filled by the launch and by the battle itself.
void HangarWalk::BuildReturn() {
    // The fight's rewards reach the header once the profile is read again and no operation covers it.
    Add(
        "the main menu after the battle", [] {},
        [this] { return InMainMenu() && Ready() && ChainQuiet() && StepSeconds() > 1.0; }, 90.0);
    Add("what the battle brought", [this] {
        ReportHeader("after the battle");
        const std::string soft = Text(At(HangarHeaderPath, "SoftCurrency"));
        const std::string hard = Text(At(HangarHeaderPath, "HardCurrency"));
        // The difference is the new balance minus the one before the launch, so it also includes
        // money spent: 500 to 650 prints +150, and 500 to 450 prints -50. A battle that ended
        // without a result window is reported as "no result".
        std::printf("[game] won: %s in %s; soft %s -> %s (%s), hard %s -> %s (%s)\n",
                    _outcome.result.empty() ? "no result" : _outcome.result.c_str(), _outcome.mode.c_str(),
                    _outcome.softBefore.c_str(), soft.c_str(),
                    Signed(Number(soft) - Number(_outcome.softBefore)).c_str(), _outcome.hardBefore.c_str(),
                    hard.c_str(), Signed(Number(hard) - Number(_outcome.hardBefore)).c_str());
    });
    // The social network's account, when the main menu offers to link it. The menu redraws its status when
    // it shows again, so the player looks in on the battle-mode screen and comes back.
    Add(
        "link the social account",
        [this] {
            const std::string button = At(HangarMainMenuPath, MainMenuBindButtonName);
            // Without the button _bindBefore stays empty. The two steps that visit the battle-mode
            // screen still run, but the last one prints nothing.
            if (!Shown(button)) {
                std::printf("[game] social login: not offered\n");
                return;
            }
            // Read before the click, so that the last step can show the old label beside the
            // redrawn one.
            _bindBefore = Text(At(HangarMainMenuPath, MainMenuBindLabelName));
            _ui.Click(button);
        },
        [this] { return Ready() && StepSeconds() > 2.0; });
    Add(
        "look in on the battle-mode screen", [this] { _ui.Click(HangarBattleModeButtonPath); },
        [this] { return Shown(HangarBattleMenuPath); });
    // Waits for more than Back does: windows that open on the return must be gone as well before
    // the label is read.
    Add(
        "back to the main menu", [this] { _ui.Click(HangarBattleMenuBackPath); },
        [this] { return InMainMenu() && Ready() && ChainQuiet(); }, 60.0);
    Add("read the social login", [this] {
        if (!_bindBefore.empty()) {
            std::printf("[game] social login: \"%s\" -> \"%s\"\n", _bindBefore.c_str(),
                        Text(At(HangarMainMenuPath, MainMenuBindLabelName)).c_str());
        }
    });
}

}  // namespace game_app
