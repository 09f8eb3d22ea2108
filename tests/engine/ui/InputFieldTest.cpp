/*
 * Types into a text field through the driver and the input injector and checks its text, its label
 * and its two notifications. The constructor builds a field with a label and collects what the
 * listeners report: one list for each change, one for each finished edit. Text reaches the field
 * only while it has focus, which a click gives and a submit or a press elsewhere takes away.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include "engine/input/InputInjector.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine::ui::test {
namespace {

class InputFieldTest : public ::testing::Test {
  protected:
    InputFieldTest() {
        GameObject& object = scene.Box("Nickname", 100, 100, 400, 60);
        field = &object.AddComponent<InputField>();
        GameObject& labelObject = scene.Box("Text", 0, 0, 400, 60, &object);
        label = &labelObject.AddComponent<Text>();
        // The label's box covers the whole field; taken out of raycasts, it leaves the field
        // itself to be hit.
        labelObject.GetComponent<Image>()->SetRaycastTarget(false);
        field->SetTextComponent(label);
        field->OnValueChanged().AddListener([this](const std::string& t) { values.push_back(t); });
        field->OnEndEdit().AddListener([this](const std::string& t) { ends.push_back(t); });
    }

    UiTestScene scene;
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> values;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, TypingEditsTheTextAndSubmittingEndsTheEdit) {
    scene.driver.Type("Canvas/Nickname", "Ace");

    EXPECT_EQ(field->GetText(), "Ace");
    EXPECT_EQ(label->GetText(), "Ace");
    // Each character typed is reported on its own, with the whole text so far.
    EXPECT_EQ(values, (std::vector<std::string>{"A", "Ac", "Ace"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Ace"}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(scene.driver.Text("Canvas/Nickname"), "Ace");
}

TEST_F(InputFieldTest, BackspaceErasesWholeCharactersAndTheLimitDropsExtraOnes) {
    // The limit counts characters, not bytes: "Jäge" fills it although the ä takes two bytes in
    // UTF-8. A backspace likewise removes the whole ä or none of it.
    field->SetCharacterLimit(4);
    scene.driver.Type("Canvas/Nickname", "Jäger\b\bx");

    // "Jäge" (the r is over the limit), two erased -> "Jä", then "x".
    EXPECT_EQ(field->GetText(), "Jäx");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
    scene.Box("Elsewhere", 800, 100, 100, 100);
    scene.driver.Click("Canvas/Nickname");
    ASSERT_TRUE(field->IsFocused());
    InputInjector::TypeText("Bo");
    // Injected text arrives with the next frame, so it must be stepped before the press that ends
    // the edit.
    scene.runtime.StepFrames(1);

    scene.driver.Click("Canvas/Elsewhere");

    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Bo"}));
}

TEST_F(InputFieldTest, TextTypedWhileNotFocusedIsIgnored) {
    InputInjector::TypeText("stray");
    scene.runtime.StepFrames(1);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace engine::ui::test
