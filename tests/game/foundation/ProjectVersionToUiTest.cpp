/*
 * Checks that the component writes the application version into the text label on its own object
 * as soon as it is added, and logs an error when there is no label.
 */
#include "game/foundation/ProjectVersionToUi.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;

TEST(ProjectVersionToUiTest, WritesTheVersionIntoItsLabelWhenItWakes) {
    engine::testing::SteppedRuntime runtime;
    // Version and label must both be in place before the component is added, since no later step
    // is run before the text is checked.
    engine::Application::SetVersion("1.2.7");
    GameObject& label = GameObject::CreateUi("VersionLabel");
    auto& text = label.AddComponent<engine::ui::Text>();
    text.SetText("placeholder");

    label.AddComponent<Script::Ui::ProjectVersionToUi>();

    EXPECT_EQ(text.GetText(), "Version 1.2.7");
}

TEST(ProjectVersionToUiTest, WithoutALabelItLogsAndLeavesTheObjectAlone) {
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    GameObject& object = GameObject::CreateUi("NoLabel");

    object.AddComponent<Script::Ui::ProjectVersionToUi>();

    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[ProjectVersionToUi] No text label on NoLabel."), 1);
}

}  // namespace
