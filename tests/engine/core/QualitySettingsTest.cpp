/*
 * Checks how the quality level reacts to valid, repeated and out-of-range requests and to a
 * changed list of names. The settings are static, so the fixture resets them before and after each
 * test. A log capture belongs to the fixture, letting tests check for warnings or their absence.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/QualitySettings.h"
#include "engine/testing/LogCapture.h"

namespace {

using engine::QualitySettings;

class QualitySettingsTest : public testing::Test {
  protected:
    void SetUp() override { QualitySettings::Reset(); }
    void TearDown() override { QualitySettings::Reset(); }

    engine::testing::LogCapture _log;
};

TEST_F(QualitySettingsTest, ThreeNamedLevelsWithTheMiddleOneInUse) {
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Performance", "Quality", "Hangar"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

TEST_F(QualitySettingsTest, SettingALevelCountsOnlyChanges) {
    QualitySettings::SetQualityLevel(2);
    QualitySettings::SetQualityLevel(2);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // From the default 1, the calls go to 2, stay at 2 and go to 0: two changes.
    EXPECT_EQ(QualitySettings::ChangeCount(), 2);
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(QualitySettingsTest, ABadIndexIsClampedWithAWarning) {
    struct Case {
        int index;
        int level;
    };
    for (const Case c : {Case{3, 2}, Case{99, 2}, Case{-1, 0}}) {
        SCOPED_TRACE(c.index);
        // Emptied for each case, so the count of 1 below covers this call alone.
        _log.Clear();
        QualitySettings::SetQualityLevel(c.index);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        EXPECT_EQ(_log.Count(engine::LogLevel::Warning,
                             "[QualitySettings] Quality level " + std::to_string(c.index) +
                                 " does not exist (0 to 2); using " + std::to_string(c.level) + "."),
                  1);
    }
}

TEST_F(QualitySettingsTest, FewerLevelsClampTheOneInUseAndApplicationResetRestoresTheDefaults) {
    QualitySettings::SetQualityLevel(2);
    QualitySettings::SetNames({"Only"});
    // Level 2 no longer exists with one name, so it drops to 0, the highest index left.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    engine::Application::Reset();
    EXPECT_EQ(QualitySettings::Names().size(), 3u);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

}  // namespace
