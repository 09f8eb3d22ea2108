/*
 * Checks which quality level the engine ends up with after a scene change or an adaptation, and
 * what is kept in the preferences for later. The battle level travels from ProjectPrefs through
 * QualityAssistant into the static QualitySettings. Because that engine level is shared state,
 * several tests first set it to a value other than the expected one, so a call that did nothing
 * would fail.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/QualitySettings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/battle/flow/QualityAssistant.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "tests/game/data/PrefsTestFixture.h"

namespace {

using engine::QualitySettings;
using Script::Utils::ProjectPrefs;
using Script::Utils::QualityAssistant;

// Initialising this constant registers the environment before the tests run. GoogleTest takes
// ownership of the object and deletes it, so nothing here may free it.
const auto* const sandbox = testing::AddGlobalTestEnvironment(new prefs_testing::DataDirectorySandbox());

class QualityAssistantTest : public prefs_testing::PrefsTest {};

TEST_F(QualityAssistantTest, TheHangarGetsItsLevelAndABattleTheStoredOne) {
    QualityAssistant::SetQualityLevelOnChangeScene(true);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualityAssistant::HangarLevel);

    QualityAssistant::SetQualityLevelOnChangeScene(false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);  // nothing stored: the quality level

    // Level 0 differs from the 1 seen without a stored value, so the next scene change shows that
    // the preference was read.
    ProjectPrefs::SetBattleQualityLevel(0);
    QualityAssistant::SetQualityLevelOnChangeScene(false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(QualityAssistant::IsPerformanceMode());
    // The battle level lives under its own key; neither scene change may write the general one.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("QualityLevel"));
}

TEST_F(QualityAssistantTest, InTheEditorEverySceneGetsTheHangarLevel) {
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    ProjectPrefs::SetBattleQualityLevel(0);
    for (const bool hangar : {true, false}) {
        // Both the engine's level and the stored one are 0 before each pass. Without this reset,
        // the second pass would already find the 2 left by the first.
        QualitySettings::SetQualityLevel(0);
        QualityAssistant::SetQualityLevelOnChangeScene(hangar);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << hangar;
    }
}

TEST_F(QualityAssistantTest, TheAdaptedLevelIsStoredForTheNextBattleAndApplied) {
    QualityAssistant::SetAdaptedQualityLevel(true);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::PlayerPrefs::FindInt("BattleQualityLevel"), 0);
    EXPECT_TRUE(QualityAssistant::IsPerformanceMode());

    Restart();
    // Moves the engine away from the adapted level, so the 0 expected below has to come from the
    // stored preference.
    QualitySettings::SetQualityLevel(2);
    QualityAssistant::SetQualityLevelOnChangeScene(false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    QualityAssistant::SetAdaptedQualityLevel(false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(ProjectPrefs::BattleQualityLevel(), 1);
    EXPECT_FALSE(QualityAssistant::IsPerformanceMode());
}

TEST_F(QualityAssistantTest, AStoredLevelTheEngineLacksIsClampedWithALine) {
    // Written straight into PlayerPrefs to put an out-of-range value in the store. 7 is lowered to
    // 2, the highest level, with exactly one warning.
    engine::PlayerPrefs::SetInt("BattleQualityLevel", 7);
    QualityAssistant::SetQualityLevelOnChangeScene(false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning,
                         "[QualitySettings] Quality level 7 does not exist (0 to 2); using 2."),
              1);
}

}  // namespace
