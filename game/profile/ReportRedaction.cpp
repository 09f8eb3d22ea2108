/*
 * Replaces secret values in a report, whether it is JSON or free text. Redact tries to parse the
 * text: an object or array is walked by RedactJson and written out again, while everything else
 * goes through RedactText, which edits pairs in place. The two meet in string values, which
 * RedactJson hands back to Redact when they contain a quote, so nested JSON is handled the same
 * way.
 */
#include "game/profile/ReportRedaction.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace Script::Profile {
namespace {

// The match is exact, including case.
bool IsSecret(std::string_view key) {
    return std::find(ReportRedaction::SecretFields.begin(), ReportRedaction::SecretFields.end(), key) !=
           ReportRedaction::SecretFields.end();
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Redacts `"name" : "value"` pairs in free text. `quote` is how a quote is written at this level: `"`
// plainly, `\"` inside a JSON text that is itself a JSON string value.
std::string RedactPairs(std::string_view text, std::string_view quote) {
    std::string out;
    out.reserve(text.size());
    // `copied` marks how much of the input is already dealt with in `out`, and `at` where the
    // search for the next quote resumes.
    std::size_t copied = 0;
    std::size_t at = 0;
    while ((at = text.find(quote, at)) != std::string_view::npos) {
        std::size_t cursor = at + quote.size();
        bool matched = false;
        for (std::string_view name : ReportRedaction::SecretFields) {
            // The name must fill the whole quoted text, so "tokenId" does not match "token". The
            // first test also guards the second: only a full match proves that the later offset
            // lies within the text.
            if (text.substr(cursor, name.size()) != name ||
                text.substr(cursor + name.size(), quote.size()) != quote) {
                continue;
            }
            std::size_t p = cursor + name.size() + quote.size();
            while (p < text.size() && IsSpace(text[p])) {
                ++p;
            }
            if (p >= text.size() || text[p] != ':') {
                break;
            }
            ++p;
            while (p < text.size() && IsSpace(text[p])) {
                ++p;
            }
            // Only a quoted value is replaced; a number or an object after the colon stays as it
            // is.
            if (text.substr(p, quote.size()) != quote) {
                break;
            }
            const std::size_t valueStart = p + quote.size();
            // The value ends at the first closing quote of this level that no backslash escapes.
            std::size_t q = valueStart;
            std::size_t valueEnd = std::string_view::npos;
            while (q < text.size()) {
                if (text.substr(q, quote.size()) == quote) {
                    valueEnd = q;
                    break;
                }
                // At the plain level a backslash is skipped with the character after it, so the
                // value in "ab\"cd" ends at the last quote.
                q += (text[q] == '\\' && quote.size() == 1) ? 2 : 1;
            }
            if (valueEnd == std::string_view::npos) {
                valueEnd = text.size();  // a cut-off value goes entirely
            }
            // Copies up to and including the opening quote. In "token":"abc" the value spans
            // offsets 9 to 12, and the closing quote at 12 is left for the next copy.
            out.append(text.substr(copied, valueStart - copied));
            out.append(ReportRedaction::Replacement);
            copied = valueEnd;
            // Steps over the closing quote so that it is not tried as the start of a name.
            at = valueEnd == text.size() ? valueEnd : valueEnd + quote.size();
            matched = true;
            break;
        }
        if (!matched) {
            at = cursor;
        }
        if (at >= text.size()) {
            break;
        }
    }
    out.append(text.substr(std::min(copied, text.size())));
    return out;
}

std::string RedactText(std::string_view text) {
    return RedactPairs(RedactPairs(text, "\""), "\\\"");
}

void RedactJson(nlohmann::ordered_json& json) {
    if (json.is_object()) {
        for (auto item = json.begin(); item != json.end(); ++item) {
            if (IsSecret(item.key())) {
                // The whole value goes, even if it is an object or an array.
                item.value() = std::string(ReportRedaction::Replacement);
            } else {
                RedactJson(item.value());
            }
        }
    } else if (json.is_array()) {
        for (auto& element : json) {
            RedactJson(element);
        }
    } else if (json.is_string()) {
        const std::string& value = json.get_ref<const std::string&>();
        if (value.find('"') != std::string::npos) {
            // Redact returns a new string before the assignment, so the reference into the old
            // value is no longer needed.
            json = ReportRedaction::Redact(value);
        }
    }
}

}  // namespace

std::string ReportRedaction::Redact(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // With exceptions switched off, a failed parse yields a discarded value, which leads to the
    // text route.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !(json.is_object() || json.is_array())) {
        return RedactText(text);
    }
    RedactJson(json);
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Script::Profile
