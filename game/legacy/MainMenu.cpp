/*
 * Runs the menu's fades as per-frame subscriptions. Awake sets the starting alphas, Start fades
 * the title groups out and the menu groups in, and the play button runs the same fade backwards
 * before loading the battle scene. The upgrades panel fades separately, following a flag that the
 * shop button flips. Each fade has its own disposable, so starting one replaces its predecessor
 * and continues from the alphas reached so far.
 */
#include "game/legacy/MainMenu.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rx/Streams.h"
#include "game/legacy/SceneLoaderParameters.h"

namespace Script::Ui::Hangar::Skelvar_Legacy {

namespace {

// Unset groups are skipped, so a list with no set group gives false; the same goes for AnyAbove.
bool AnyBelow(const std::vector<MainMenu::Group>& groups, float alpha) {
    return std::any_of(groups.begin(), groups.end(),
                       [alpha](const MainMenu::Group& g) { return g && g->Alpha() < alpha; });
}

bool AnyAbove(const std::vector<MainMenu::Group>& groups, float alpha) {
    return std::any_of(groups.begin(), groups.end(),
                       [alpha](const MainMenu::Group& g) { return g && g->Alpha() > alpha; });
}

}  // namespace

void MainMenu::SetAll(const std::vector<Group>& groups, float alpha) {
    for (const Group& group : groups) {
        if (group) {
            group->SetAlpha(alpha);
        }
    }
}

void MainMenu::AddAll(const std::vector<Group>& groups, float delta) {
    for (const Group& group : groups) {
        if (group) {
            group->SetAlpha(group->Alpha() + delta);
        }
    }
}

void MainMenu::Awake() {
    if (blackFlick) {
        blackFlick->SetAlpha(0.f);
    }
    if (upperBg) {
        upperBg->SetAlpha(1.f);
    }
    // These are the ends the fade in Start moves away from: title groups fully visible, menu
    // groups hidden.
    SetAll(smoothHideAtStart, 1.f);
    SetAll(smoothShowAtStart, 0.f);
    // Without a panel `_panelUpgradesAlpha` stays unset, and the shop button's fade then changes
    // nothing.
    if (!panelUpgrades) {
        engine::Log::Error("[MainMenu] No upgrades panel is set");
        return;
    }
    _panelUpgradesAlpha = panelUpgrades->GetGameObject().GetComponent<engine::ui::CanvasGroup>();
    if (_panelUpgradesAlpha) {
        _panelUpgradesAlpha->SetAlpha(0.f);
    }
    panelUpgrades->RefreshView();
}

void MainMenu::Start() {
    // The title groups fade out and the menu groups in.
    FadeGroups(false, nullptr);
    const engine::Ref<MainMenu> self(this);
    if (playButton) {
        playButton->Clear();
        playButton->Subscribe([self] {
            if (self) {
                self->FadeToLoader();
            }
        });
    }
    if (shopButton) {
        shopButton->Clear();
        shopButton->Subscribe([self] {
            if (self) {
                self->_showUpgrades = !self->_showUpgrades;
                self->ChangePanelUpgradeVisible();
            }
        });
    }
}

void MainMenu::FadeToLoader() {
    // A second press would restart the fade and play the shot again. The lock is not released
    // here, and the shop button does not look at it.
    if (_buttonsLocked) {
        return;
    }
    _buttonsLocked = true;
    if (shootSound) {
        shootSound->Play();
    }
    if (upperBg) {
        upperBg->SetAlpha(0.f);
    }
    if (loadingSlider) {
        loadingSlider->SetActive(false);
    }
    FadeGroups(true, &Utils::SceneLoaders::SceneLoaderParameters::LoadCurrentBattleScene);
}

// With `showHideGroups` the title groups come back and the menu groups go; without it, the
// reverse. `onDone` may be null.
void MainMenu::FadeGroups(bool showHideGroups, void (*onDone)()) {
    _smoothVisibleAtStartDisposable.Dispose();
    _smoothVisibleAtStartDisposable =
        engine::rx::EveryUpdate()
            .Subscribe([self = engine::Ref<MainMenu>(this), showHideGroups, onDone] {
                if (!self) {
                    return;
                }
                // Only the title groups are tested, and the first one past the limit ends the fade
                // for all, so at least one must be set or the fade does not finish and `onDone` is
                // not called.
                const bool done = showHideGroups ? AnyAbove(self->smoothHideAtStart, 0.95f)
                                                 : AnyBelow(self->smoothHideAtStart, 0.05f);
                if (done) {
                    // The limits stop 0.05 short, so both lists are set to their exact ends here.
                    self->SetAll(self->smoothHideAtStart, showHideGroups ? 1.f : 0.f);
                    self->SetAll(self->smoothShowAtStart, showHideGroups ? 0.f : 1.f);
                    self->_smoothVisibleAtStartDisposable.Dispose();
                    if (onDone != nullptr) {
                        onDone();
                    }
                    return;
                }
                // Alpha changes by 1 per second, so a full fade takes about 0.95 seconds. The menu
                // groups get the opposite step and mirror the title groups.
                const float step = showHideGroups ? engine::Time::DeltaTime() : -engine::Time::DeltaTime();
                self->AddAll(self->smoothHideAtStart, step);
                self->AddAll(self->smoothShowAtStart, -step);
            })
            .AddTo(*this);
}

void MainMenu::ChangePanelUpgradeVisible() {
    // A press in the middle of a fade drops the running one; otherwise two subscriptions would
    // both move the panel every frame.
    _showUpgradeDisposable.Dispose();
    _showUpgradeDisposable = engine::rx::EveryUpdate()
                                 .Subscribe([self = engine::Ref<MainMenu>(this)] {
                                     if (!self || !self->_panelUpgradesAlpha) {
                                         return;
                                     }
                                     engine::ui::CanvasGroup& panel = *self->_panelUpgradesAlpha;
                                     // Twice the speed of the group fades: from 0 to the 0.95
                                     // limit in about half a second.
                                     const float direction = self->_showUpgrades ? 2.f : -2.f;
                                     panel.SetAlpha(panel.Alpha() + engine::Time::DeltaTime() * direction);
                                     // Each limit counts only in its own direction. An opening
                                     // panel starts near 0, and without the flag the lower limit
                                     // would end its fade on the first frame.
                                     if (self->_showUpgrades && panel.Alpha() > 0.95f) {
                                         panel.SetAlpha(1.f);
                                         self->_showUpgradeDisposable.Dispose();
                                     } else if (!self->_showUpgrades && panel.Alpha() < 0.05f) {
                                         panel.SetAlpha(0.f);
                                         self->_showUpgradeDisposable.Dispose();
                                     }
                                 })
                                 .AddTo(*this);
}

}  // namespace Script::Ui::Hangar::Skelvar_Legacy
