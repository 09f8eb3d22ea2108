/*
 * Checks which store link is handed out for the platform the application reports. The links are
 * static strings that can be changed at run time, so a test that replaces one has to restore it.
 */
#include "game/foundation/ProjectConstants.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::Application;
using engine::LogLevel;
using engine::RuntimePlatform;
using Script::Utils::ProjectConstants;

TEST(ProjectConstantsTest, LinksHaveTheirBuildValues) {
    // The first link is compared whole, but for the second only the prefix is fixed: rfind with
    // position 0 can match nowhere but at the start.
    EXPECT_EQ(ProjectConstants::AppStoreLink, "no link");
    EXPECT_EQ(ProjectConstants::GooglePlayLink.rfind("https://play.google.com/store/apps/details?id=", 0),
              0u);
}

TEST(ProjectConstantsTest, StoreLinkFollowsThePlatform) {
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    const struct {
        RuntimePlatform platform;
        // A reference to the link itself, so the table follows the current values instead of
        // repeating them.
        const std::string& link;
    } cases[] = {
        {RuntimePlatform::Android, ProjectConstants::GooglePlayLink},
        {RuntimePlatform::WindowsPlayer, ProjectConstants::GooglePlayLink},
        {RuntimePlatform::WindowsEditor, ProjectConstants::GooglePlayLink},
        {RuntimePlatform::IPhonePlayer, ProjectConstants::AppStoreLink},
        {RuntimePlatform::OSXPlayer, ProjectConstants::AppStoreLink},
        {RuntimePlatform::OSXEditor, ProjectConstants::AppStoreLink},
    };
    for (const auto& c : cases) {
        Application::SetPlatform(c.platform);
        EXPECT_EQ(ProjectConstants::GetStoreLink(), c.link) << engine::PlatformName(c.platform);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ProjectConstantsTest, UnlistedPlatformGetsTheAndroidLinkWithOneErrorLine) {
    engine::testing::SteppedRuntime runtime;
    engine::testing::LogCapture log;
    const std::string saved = ProjectConstants::GooglePlayLink;
    // A value of its own shows that the link is read at the time of the call.
    ProjectConstants::GooglePlayLink = "https://example.test/app";

    for (const RuntimePlatform platform :
         {RuntimePlatform::LinuxPlayer, RuntimePlatform::LinuxEditor, RuntimePlatform::Other}) {
        log.Clear();
        Application::SetPlatform(platform);
        EXPECT_EQ(ProjectConstants::GetStoreLink(), "https://example.test/app");
        const std::string line =
            "No store link for platform " + std::string(engine::PlatformName(platform)) + ".";
        EXPECT_EQ(log.Count(LogLevel::Error, line), 1) << line;
        // Exactly one line in the whole log also rules out extra messages of other levels or
        // texts.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // The checks above are EXPECTs, which carry on after a failure, so this restore is still
    // reached.
    ProjectConstants::GooglePlayLink = saved;
}

}  // namespace
