/*
 * Edits a UTF-8 string and keeps its label and placeholder in step with it. Text changes pass
 * through Assign, which limits, compares, stores and refreshes the label before it notifies, so
 * listeners find the new state in place. Selection or a click starts the focus, and
 * DeactivateInputField is the one way it ends.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {
namespace {

bool IsContinuationByte(char c) {
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx. Counting the other bytes counts code
    // points: C3 A9 is two bytes but one character.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int CodePoints(const std::string& text) {
    int count = 0;
    for (char c : text) {
        count += IsContinuationByte(c) ? 0 : 1;
    }
    return count;
}

void EraseLastCodePoint(std::string& text) {
    // The trailing continuation bytes go first, then the lead byte, so a multi-byte character is
    // removed whole.
    while (!text.empty() && IsContinuationByte(text.back())) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

}  // namespace

void InputField::SetText(std::string text) {
    Assign(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Assign(std::move(text), false);
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    // Assigning the current text again cuts it to the new limit and notifies only if that
    // shortened it.
    Assign(_text, true);
}

std::string InputField::Limited(std::string text) const {
    if (_characterLimit <= 0) {
        return text;
    }
    while (CodePoints(text) > _characterLimit) {
        EraseLastCodePoint(text);
    }
    return text;
}

void InputField::Assign(std::string text, bool notify) {
    text = Limited(std::move(text));
    // The comparison follows the cut: with a limit of 3 and the text "abc", assigning "abcd"
    // changes nothing and raises no event.
    if (text == _text) {
        return;
    }
    _text = std::move(text);
    UpdateLabel();
    if (notify) {
        _onValueChanged.Invoke(_text);
    }
}

void InputField::SetTextComponent(Text* label) {
    _label = Ref<Text>(label);
    UpdateLabel();
}

void InputField::SetPlaceholder(GameObject* placeholder) {
    _placeholder = Ref<GameObject>(placeholder);
    UpdateLabel();
}

void InputField::UpdateLabel() {
    if (_label) {
        _label->SetText(_text);
    }
    if (_placeholder && _placeholder->ActiveSelf() != _text.empty()) {
        _placeholder->SetActive(_text.empty());
    }
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    _focused = true;
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    // Cleared before the selection is dropped, because deselecting can call back into this method
    // through OnDeselect; the guard above then stops a second end-edit event.
    _focused = false;
    if (EventSystem* events = EventSystem::Current();
        events != nullptr && events->SelectedGameObject() == &GetGameObject()) {
        events->SetSelectedGameObject(nullptr);
    }
    _onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData& /*eventData*/) {
    ActivateInputField();
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::Update() {
    if (!_focused) {
        return;
    }
    // Listeners called from this loop may destroy the field or end its focus, so both are tested
    // before each character.
    const Ref<InputField> self(this);
    const std::string typed = Input::InputString();
    for (char c : typed) {
        if (!self || !_focused) {
            return;
        }
        // Submitting discards whatever else was typed in the same frame.
        if (c == '\n' || c == '\r') {
            DeactivateInputField();
            return;
        }
        std::string next = _text;
        if (c == '\b') {
            EraseLastCodePoint(next);
        } else {
            next.push_back(c);
        }
        // A character beyond the limit is dropped, never a character already there.
        if (_characterLimit > 0 && CodePoints(next) > _characterLimit) {
            continue;
        }
        Assign(std::move(next), true);
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Disabling a focused field ends its edit, so the end-edit event is still raised.
    DeactivateInputField();
}

}  // namespace engine::ui
