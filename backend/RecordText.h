#pragma once

// Writes a wire record straight to its compact JSON text, without building a JSON tree first: the same
// text as RecordJson::ToText (keys in `Fields` order; optional fields left out when absent; Nullable
// ones written as null; enumerations as their numbers), at a fraction of the allocations. The answers of
// the hot paths are written so; a test holds the two writers to the same text for every answer record.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/profile/records/RecordJson.h"

namespace backend {

class RecordText {
  public:
    template <class T>
    static std::string Write(const T& value) {
        std::string text;
        text.reserve(512);
        Append(text, value);
        return text;
    }

    template <class T>
    static void Append(std::string& out, const T& value) {
        namespace RecordJson = Script::Profile::RecordJson;
        if constexpr (std::is_same_v<T, bool>) {
            out.append(value ? "true" : "false");
        } else if constexpr (std::is_same_v<T, int32_t>) {
            AppendInteger(out, value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            AppendString(out, value);
        } else if constexpr (std::is_enum_v<T>) {
            AppendInteger(out, static_cast<int32_t>(value));
        } else if constexpr (RecordJson::IsOptional<T>::value || RecordJson::IsNullable<T>::value) {
            if (value.has_value()) {
                Append(out, *value);
            } else {
                out.append("null");
            }
        } else if constexpr (RecordJson::IsVector<T>::value) {
            out.push_back('[');
            bool first = true;
            for (const auto& item : value) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                Append(out, item);
            }
            out.push_back(']');
        } else if constexpr (RecordJson::IsJsonValue<T>) {
            out.append(value.dump());
        } else if constexpr (RecordJson::Record<T>) {
            out.push_back('{');
            bool first = true;
            T::Fields(value, [&out, &first](const char* key, const auto& field) {
                using Field = std::remove_cvref_t<decltype(field)>;
                if constexpr (RecordJson::IsOptional<Field>::value) {
                    if (!field.has_value()) {
                        return;
                    }
                }
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                AppendString(out, key);
                out.push_back(':');
                Append(out, field);
            });
            out.push_back('}');
        } else {
            static_assert(RecordJson::Record<T>, "no wire form for this field type");
        }
    }

    // A JSON string, escaped as nlohmann's dump escapes it.
    static void AppendString(std::string& out, std::string_view text);

  private:
    static void AppendInteger(std::string& out, int32_t value) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        out.append(digits, end);
    }
};

}  // namespace backend
