/*
 * Formats a backend error for logs and exception messages, and fills one from the server's
 * dictionary by handing SetProperty a setter for each key.
 */
#include "game/profile/ResultError.h"

namespace Script::Profile {

// Empty messages keep their lines, so a default error gives the heading and two blank lines.
std::string ResultError::ToString() const {
    return "Ошибка\n" + DeveloperMsg + "\n" + UserMsg + "\n";
}

void ResultError::Deserialize(const Dictionary& dictionary) {
    SetProperty<int>([this](int value) { Code = value; }, "code", dictionary);
    SetProperty<std::string>([this](std::string value) { DeveloperMsg = std::move(value); }, "developerMsg",
                             dictionary);
    SetProperty<std::string>([this](std::string value) { UserMsg = std::move(value); }, "userMsg",
                             dictionary);
}

}  // namespace Script::Profile
