#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A one-line text entry. A pointer down on it selects it (the event system's selection) and gives it
// the focus; while focused, each frame's typed characters (Input::InputString) edit the text: '\b'
// erases the last character, '\n' or '\r' submits. Leaving the field (submit, a press elsewhere,
// DeactivateInputField) ends the edit and raises OnEndEdit with the text.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    const std::string& GetText() const { return _text; }
    // Cut to the character limit; raises OnValueChanged when the text changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    // In characters (UTF-8 code points); 0 means no limit.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    // The label that shows the text, and the placeholder shown while the text is empty.
    void SetTextComponent(Text* label);
    void SetPlaceholder(GameObject* placeholder);

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    UiEvent<const std::string&>& OnValueChanged() { return _onValueChanged; }
    UiEvent<const std::string&>& OnEndEdit() { return _onEndEdit; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Assign(std::string text, bool notify);
    std::string Limited(std::string text) const;
    void UpdateLabel();

    std::string _text;
    int _characterLimit = 0;
    bool _focused = false;
    Ref<Text> _label;
    Ref<GameObject> _placeholder;
    UiEvent<const std::string&> _onValueChanged;
    UiEvent<const std::string&> _onEndEdit;
};

}  // namespace engine::ui
