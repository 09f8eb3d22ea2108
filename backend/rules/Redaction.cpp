/*
 * Replaces secrets in log text with a mark. Text that parses as a JSON object or array is walked
 * member by member, including JSON held inside strings; everything then goes through a plain scan
 * for keyed values and long hex runs. Text that is too deeply nested or does not parse gets the
 * plain scan alone. The overload with a known secret removes that secret first.
 */
#include "backend/rules/Redaction.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

namespace backend::rules {

namespace {

constexpr std::array<std::string_view, 4> SecretKeys{"accessToken", "clientToken", "receipt", "token"};

// The whole name must match: "token" is secret, "tokenType" is not.
bool IsSecretKey(std::string_view key) {
    for (const std::string_view secret : SecretKeys) {
        if (key == secret) {
            return true;
        }
    }
    return false;
}

void RedactJson(nlohmann::ordered_json& json) {
    if (json.is_object()) {
        for (auto& [key, value] : json.items()) {
            // A secret member is replaced whole, even if it is an object or array. Null stays, so
            // the log still shows that no value was sent.
            if (IsSecretKey(key) && !value.is_null()) {
                value = Redaction::Mark;
            } else {
                RedactJson(value);
            }
        }
    } else if (json.is_array()) {
        for (auto& item : json) {
            RedactJson(item);
        }
    } else if (json.is_string()) {
        // A string may itself hold JSON text (an envelope inside a report): redact inside it too.
        const std::string inner = json.get<std::string>();
        // Redact and RedactJson call each other here; each round works on the decoded contents of
        // one string, so the recursion ends.
        std::string redacted = Redaction::Redact(inner);
        if (redacted != inner) {
            json = std::move(redacted);
        }
    }
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    return at;
}

// Replaces the string value after every `"key":` of a secret key, in text that may not parse as JSON
// (cut short, or embedded in a message). Scans by hand: no backtracking on long reports.
std::string RedactKeyedValues(std::string_view text) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '"') {
            continue;
        }
        for (const std::string_view key : SecretKeys) {
            // The closing quote is part of the match, so a longer key that merely begins with a
            // secret name is passed over.
            if (text.substr(at + 1, key.size()) != key || at + 1 + key.size() >= text.size() ||
                text[at + 1 + key.size()] != '"') {
                continue;
            }
            std::size_t next = SkipSpaces(text, at + key.size() + 2);
            if (next >= text.size() || text[next] != ':') {
                break;
            }
            next = SkipSpaces(text, next + 1);
            if (next >= text.size() || text[next] != '"') {
                break;
            }
            std::size_t end = next + 1;
            while (end < text.size() && text[end] != '"') {
                // An escaped character is skipped with its backslash, so \" does not end the
                // value. A backslash at the very end carries end past the text, hence the min
                // below.
                end += text[end] == '\\' ? 2 : 1;
            }
            result.append(text.substr(copied, next + 1 - copied));
            result.append(Redaction::Mark);
            copied = std::min(end, text.size());
            // The loop's increment then steps over the closing quote, which stays uncopied until
            // the next append.
            at = copied;
            break;
        }
    }
    result.append(text.substr(std::min(copied, text.size())));
    return result;
}

// Replaces every run of 64 or more hex digits.
std::string RedactHexRuns(std::string_view text) {
    constexpr std::size_t TokenDigits = 64;
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!IsHexDigit(text[at])) {
            result.push_back(text[at++]);
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && IsHexDigit(text[end])) {
            ++end;
        }
        // The run is measured in full first: 70 digits become one mark, 63 stay as they are.
        if (end - at >= TokenDigits) {
            result.append(Redaction::Mark);
        } else {
            result.append(text.substr(at, end - at));
        }
        at = end;
    }
    return result;
}

std::string RedactText(std::string_view text) {
    return RedactHexRuns(RedactKeyedValues(text));
}

// The deepest nesting of brackets outside strings. Deeply nested text is redacted as plain text: walking
// it as JSON would recurse once per level.
std::size_t NestingDepth(std::string_view text) {
    // For [{"a":"[["}] the result is 2, as the brackets inside the string do not count.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets are ignored, because the unsigned depth would wrap below
            // zero.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::string Redaction::Redact(std::string_view text) {
    constexpr std::size_t MaxJsonDepth = 32;
    if (text.empty()) {
        return std::string();
    }
    if (NestingDepth(text) > MaxJsonDepth) {
        return RedactText(text);
    }
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !(json.is_object() || json.is_array())) {
        return RedactText(text);
    }
    RedactJson(json);
    // The walk changes values only; this last pass also reaches hex runs in member names.
    return RedactText(json.dump());
}

std::string Redaction::Redact(std::string_view text, std::string_view secret) {
    // An empty secret would match at every position without moving copied forward, and the loop
    // below would never end.
    if (secret.empty()) {
        return Redact(text);
    }
    std::string plain;
    std::size_t copied = 0;
    // Each search resumes after the previous match: with secret "abc", "k=abc&n=1" becomes "k=",
    // the mark, then "&n=1".
    for (auto found = text.find(secret); found != std::string_view::npos; found = text.find(secret, copied)) {
        plain.append(text.substr(copied, found - copied)).append(Mark);
        copied = found + secret.size();
    }
    plain.append(text.substr(copied));
    return Redact(plain);
}

}  // namespace backend::rules
