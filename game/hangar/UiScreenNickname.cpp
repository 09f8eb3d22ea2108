/*
 * Lets the player type a new nickname, checks it locally and asks the profile provider to change
 * it. Edits are written back in upper case, and a press of the change button runs the checks in
 * order, stopping at the first failure with a localized message. Start registers the input
 * listener and the button handlers, while Show refreshes the field, the error label and the price
 * whenever the screen opens. Success leads to the main menu; a refusal by the provider keeps the
 * player here with an error.
 */
#include "game/hangar/UiScreenNickname.h"

#include "engine/core/GameObject.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/UiSetterUtils.h"
#include "game/hangar/ProfileValues.h"
#include "game/hangar/UiSystem.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Ui::Screens::HangarUiScreens {

using Utils::LocalizationManager;
using Utils::ProjectPrefsV2;

std::string UiScreenNickname::ToUpper(const std::string& text) {
    std::string upper;
    upper.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            upper.push_back(static_cast<char>(c - 'a' + 'A'));
            continue;
        }
        // Cyrillic: U+0430..U+044F to U+0410..U+042F, U+0451 to U+0401, as two-byte UTF-8.
        if (i + 1 < text.size() && (c == 0xD0 || c == 0xD1)) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            // Joins the payload bits of the two bytes into a code point. For D1 8F this gives
            // 0x44F, which maps to 0x42F and is written back as D0 AF, so the byte length stays
            // the same.
            const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
            unsigned mapped = code;
            if (code >= 0x430 && code <= 0x44F) {
                mapped = code - 0x20;
            } else if (code == 0x451) {
                mapped = 0x401;
            }
            upper.push_back(static_cast<char>(0xC0 | (mapped >> 6)));
            upper.push_back(static_cast<char>(0x80 | (mapped & 0x3F)));
            // The continuation byte was consumed together with its lead byte, so the loop must not
            // visit it again.
            ++i;
            continue;
        }
        upper.push_back(static_cast<char>(c));
    }
    return upper;
}

std::size_t UiScreenNickname::Length(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte Cyrillic letter
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

void UiScreenNickname::Start() {
    Localize();
    SubscribeButtons();
    if (InputField) {
        _inputListener = InputField->OnValueChanged().AddListener(
            [self = engine::Ref<UiScreenNickname>(this)](const std::string& value) {
                if (self) {
                    self->OnInputFieldChanged(value);
                }
            });
    }
}

void UiScreenNickname::OnDestroy() {
    // The listener id stays -1 when Start registered nothing, and then there is nothing to remove.
    if (InputField && _inputListener >= 0) {
        InputField->OnValueChanged().RemoveListener(_inputListener);
    }
}

void UiScreenNickname::Localize() {
    if (LabelMessage) {
        LabelMessage->SetText(LocalizationManager::Localize("enter_nickname"));
    }
    if (LabelBackButton) {
        LabelBackButton->SetText(LocalizationManager::Localize("return"));
    }
    if (LabelChangeButton) {
        LabelChangeButton->SetText(LocalizationManager::Localize("make_change"));
    }
    // Must follow the label text above: once the free change is used up, InitButton replaces that
    // text with the price.
    InitButton();
}

void UiScreenNickname::Show() {
    UiScreen::Show();
    if (InputField) {
        InputField->SetText(ProjectPrefsV2::Player::Name());
    }
    if (LabelError) {
        Utils::UiSetterUtils::SetShow(*LabelError, false);
    }
    InitButton();
}

void UiScreenNickname::InitButton() {
    const bool paid = ProjectPrefsV2::Player::IsNameChanged();
    if (ImageChangeCoin) {
        Utils::UiSetterUtils::SetShow(*ImageChangeCoin, paid);
    }
    if (paid && LabelChangeButton) {
        LabelChangeButton->SetText(std::to_string(ChangePrice));
    }
}

void UiScreenNickname::SubscribeButtons() {
    if (ButtonBack) {
        ButtonBack->Clear();
        ButtonBack->Subscribe([] { UiSystem::TryChangeState(UiScreens::MainMenu); });
    }
    if (ButtonChange) {
        ButtonChange->Clear();
        ButtonChange->Subscribe([self = engine::Ref<UiScreenNickname>(this)] {
            if (self) {
                self->OnClickChange();
            }
        });
    }
}

void UiScreenNickname::OnInputFieldChanged(const std::string& value) {
    if (InputField) {
        // Upper-casing is idempotent, so passing text that was already converted through here sets
        // the same string.
        InputField->SetText(ToUpper(value));
    }
}

void UiScreenNickname::ShowError(const std::string& key) {
    if (!LabelError) {
        return;
    }
    LabelError->SetText(LocalizationManager::Localize(key));
    Utils::UiSetterUtils::SetShow(*LabelError, true);
}

engine::Task<> UiScreenNickname::OnClickChange() {
    const std::string text = InputField ? InputField->GetText() : std::string();
    // The comparison ignores case, so retyping the current name in other letter cases is rejected.
    // A name that is too short gets the same message.
    if (ToUpper(text) == ToUpper(ProjectPrefsV2::Player::Name()) || Length(text) < MinLength) {
        ShowError("nickname_taken");
        co_return;
    }
    // The balance matters only after the free change: then 999 is refused and 1000 is enough.
    if (ProjectPrefsV2::Player::IsNameChanged() && ProjectPrefsV2::Wallet::SoftCurrency() < ChangePrice) {
        ShowError("not_enough_money");
        co_return;
    }
    if (Length(text) > MaxLength) {
        ShowError("name_too_long");
        co_return;
    }
    if (LabelError) {
        Utils::UiSetterUtils::SetShow(*LabelError, false);
    }
    const bool ok = co_await Profile::ProfileProvider::Instance().ChangeNickName(ToUpper(text));
    if (ok) {
        UiSystem::TryChangeState(UiScreens::MainMenu);
    } else {
        ShowError("nickname_taken");
    }
    // Runs after either answer from the provider, but not when a local check ended the coroutine
    // early.
    Hangar::MainScreen::ProfileValues::Invalidate();
}

}  // namespace Script::Ui::Screens::HangarUiScreens
