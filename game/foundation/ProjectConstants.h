#pragma once

#include <string>

namespace Script::Utils {

class ProjectConstants {
  public:
    // The app's page on the Android store. A setting: the build supplies it (WAR_GOOGLE_PLAY_LINK),
    // and a test or a branded build may replace it at run time.
    static std::string GooglePlayLink;
    // The iOS build has no store page.
    static std::string AppStoreLink;

    // The store page of the running platform: the Android link for Android and Windows, the App Store
    // link for iPhone and macOS; any other platform logs an error and gets the Android link.
    static std::string GetStoreLink();
};

}  // namespace Script::Utils
