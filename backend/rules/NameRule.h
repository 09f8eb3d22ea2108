#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace backend::rules {

// Player names are shown in other players' leaderboards, so they hold no markup and no look-alike
// letters: ASCII letters, digits and the underscore only.
class NameRule {
  public:
    static constexpr std::size_t MinLength = 3;
    static constexpr std::size_t MaxLength = 12;
    // Generated and imported names ("Player_123456") may be a little longer than chosen ones.
    static constexpr std::size_t MaxImportedLength = 16;

    // A chosen nickname in its stored form (upper case), or nothing when the rule refuses it.
    static std::optional<std::string> Normalize(std::string_view name);
    // Whether a name from the earlier offline profile can be kept as it is.
    static bool IsAcceptableImported(std::string_view name);
    // "Player_" and six random digits, as the offline game makes them.
    static std::string Generated();
    // A generated name for which `isTaken` answers false, or nothing when none was found within a
    // bounded number of draws: first among the offline game's names, then among "Player_" and nine
    // digits (a thousand times as many), so a crowded first space still finds one quickly.
    static constexpr int32_t DrawsPerSpace = 16;
    static std::optional<std::string> FreeGenerated(
        const std::function<bool(std::string_view name)>& isTaken);

  private:
    static bool HasAllowedCharacters(std::string_view name);
};

}  // namespace backend::rules
