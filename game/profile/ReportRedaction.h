#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Script::Profile {

// Takes secrets out of an error report before it leaves the client: the values of the fields
// "accessToken", "clientToken", "receipt" and "token" become "[redacted]", wherever they sit.
// - JSON text is rewritten with those values replaced at any depth, and each remaining text value is
//   treated as below (a body may carry JSON inside a text);
// - any other text has every `"name": "value"` (also with escaped quotes, as JSON inside a JSON text
//   writes it) replaced in place, the rest kept byte for byte.
class ReportRedaction {
  public:
    static constexpr std::array<std::string_view, 4> SecretFields = {"accessToken", "clientToken", "receipt",
                                                                     "token"};
    static constexpr std::string_view Replacement = "[redacted]";

    static std::string Redact(std::string_view text);
};

}  // namespace Script::Profile
