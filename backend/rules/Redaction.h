#pragma once

#include <string>
#include <string_view>

namespace backend::rules {

// Removes secrets from the texts of an error report before it is stored: the values of the keys
// "accessToken", "clientToken", "receipt" and "token" (in JSON text or anything that looks like it), and
// any run of 64 hex digits (the form of a user token). The client redacts too; the server does not rely
// on it.
class Redaction {
  public:
    static constexpr std::string_view Mark = "[redacted]";
    static std::string Redact(std::string_view text);
    // Also every occurrence of `secret` (the server's own API key, which a report may quote from a
    // header dump); an empty one is ignored.
    static std::string Redact(std::string_view text, std::string_view secret);
};

}  // namespace backend::rules
