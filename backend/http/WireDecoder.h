#pragma once

// Reads a request record from a parsed body, stricter than the records' own reader: every key of the
// record must be present, except those of optional fields, and only the Nullable ones may be null. The
// client always writes every such key, so a missing one is a malformed request, not a default value.
// Types are checked by the records' reader (RecordJson::ReadValue). Failures throw RecordFormatError
// with the path of the field.

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/profile/records/RecordJson.h"

namespace backend::http {

class WireDecoder {
  public:
    template <class T>
    static T Decode(const nlohmann::json& json) {
        RequireValue<T>(json);
        T value{};
        Script::Profile::RecordJson::ReadValue(json, value);
        return value;
    }

  private:
    template <class T>
    static void RequireValue(const nlohmann::json& json) {
        namespace RecordJson = Script::Profile::RecordJson;
        if constexpr (RecordJson::Record<T>) {
            RequireKeys<T>(json);
        } else if constexpr (RecordJson::IsVector<T>::value) {
            using Item = typename T::value_type;
            if constexpr (RecordJson::Record<Item>) {
                if (!json.is_array()) {
                    return;  // the reader reports the wrong type
                }
                for (std::size_t index = 0; index < json.size(); ++index) {
                    try {
                        RequireValue<Item>(json[index]);
                    } catch (const Script::Profile::RecordFormatError& error) {
                        throw error.Within("[" + std::to_string(index) + "]");
                    }
                }
            }
        }
    }

    template <class T>
    static void RequireKeys(const nlohmann::json& json) {
        namespace RecordJson = Script::Profile::RecordJson;
        if (!json.is_object()) {
            throw Script::Profile::RecordFormatError(
                "", std::string("expected an object, got ") + json.type_name());
        }
        T shape{};
        T::Fields(shape, [&json](const char* key, auto& field) {
            using Field = std::remove_cvref_t<decltype(field)>;
            const auto found = json.find(key);
            const bool present = found != json.end();
            try {
                if constexpr (RecordJson::IsOptional<Field>::value) {
                    if (present && !found->is_null()) {
                        RequireValue<typename Field::value_type>(*found);
                    }
                } else if constexpr (RecordJson::IsNullable<Field>::value) {
                    if (!present) {
                        throw Script::Profile::RecordFormatError("", "missing (null is allowed)");
                    }
                    if (!found->is_null()) {
                        RequireValue<typename Field::value_type>(*found);
                    }
                } else {
                    if (!present || found->is_null()) {
                        throw Script::Profile::RecordFormatError("", "missing");
                    }
                    RequireValue<Field>(*found);
                }
            } catch (const Script::Profile::RecordFormatError& error) {
                throw error.Within(key);
            }
        });
    }
};

}  // namespace backend::http
