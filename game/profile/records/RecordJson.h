#pragma once

// Reading and writing of the wire records (the backend's JSON and the mirror's stored queues).
//
// A record is a plain struct whose static `Fields(self, field)` names each wire field once, in declared
// order: `field("level", self.level)`. That one list drives both directions, so a key can never be
// spelled differently when read and when written. Fields that are not part of the wire form (the
// request timestamps) are simply left out of the list.
//
// Rules, the same for every record:
// - keys are exactly the names in `Fields`; keys the record does not know are ignored;
// - a missing key, or a JSON null, leaves the field at its default (0, false, empty text, absent);
//   `FromTextStrict` instead refuses it for every field that is neither optional nor nullable;
// - `std::optional` fields (lists and nested records) are written only when present, so an absent
//   list stays absent through a round trip and never turns into an empty one;
// - `Nullable` fields are always written, as JSON null when empty, for the keys the other side expects
//   to find even without a value (the end report's `hash`, the envelope's `error`);
// - plain `std::vector` fields are always written, `[]` when empty, and read a missing key as empty:
//   they are the lists a reader iterates without asking whether they exist;
// - JSON-valued fields (`nlohmann::json`, `nlohmann::ordered_json`) carry any value unchecked;
// - enumerations travel as their integer values, also values outside the enumeration's members
//   (the backend may add kinds; the readers decide what to ignore);
// - a value of the wrong JSON type, or an integer outside 32 bits, throws `RecordFormatError` naming
//   the path of the field ("characters[0].weapons[1].level"); nothing is guessed.
// Written objects keep the order of `Fields` when written into `nlohmann::ordered_json`.

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Script::Profile {

// Thrown when JSON text or a JSON value does not have the shape of the record asked for. The caller
// logs `what()` and keeps its previous state; a half-read record is never handed out.
class RecordFormatError : public std::runtime_error {
  public:
    // `path` is the dotted path of the offending field ("" for the top-level value).
    RecordFormatError(std::string path, std::string reason);

    const std::string& Path() const { return _path; }
    const std::string& Reason() const { return _reason; }

    // The same error seen from one level further out: `prefix` is a key or an "[index]".
    RecordFormatError Within(std::string_view prefix) const;

  private:
    std::string _path{};
    std::string _reason{};
};

namespace RecordJson {

// A date and time that the client stamps on a request but never sends.
using DateTime = std::chrono::system_clock::time_point;

template <class T>
concept Record = requires(T& record) {
    T::Fields(record, [](const char*, auto&) {});
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// An optional value whose key is always written: JSON null stands for "no value". Reading maps null
// and a missing key alike to the empty state.
template <class T>
struct Nullable : std::optional<T> {
    using std::optional<T>::optional;
    using std::optional<T>::operator=;

    friend bool operator==(const Nullable&, const Nullable&) = default;
    // Spelled out: otherwise std::optional's own comparisons and the one above tie.
    friend bool operator==(const Nullable& nullable, const T& value) {
        return nullable.has_value() && *nullable == value;
    }
    friend bool operator==(const Nullable& nullable, std::nullopt_t) { return !nullable.has_value(); }
};

template <class T>
struct IsNullable : std::false_type {};
template <class T>
struct IsNullable<Nullable<T>> : std::true_type {};

// Dictionaries keyed by an enumeration or an integer travel as JSON objects keyed by the key's decimal
// text ("1": ...), the only key form a JSON object has.
template <class T>
struct IsIntegerKeyedMap : std::false_type {};
template <class K, class V>
requires(std::is_enum_v<K> || std::is_integral_v<K>) struct IsIntegerKeyedMap<std::map<K, V>>
    : std::true_type {
};

template <class T>
inline constexpr bool IsJsonValue =
    std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>;

[[noreturn]] void ThrowWrongType(std::string_view expected, std::string_view got);
[[noreturn]] void ThrowOutOfRange(std::string_view text);

// The int32 of a dictionary key text; throws `RecordFormatError` for anything but a decimal integer.
int32_t ReadMapKey(std::string_view text);

template <class Json, class T>
void ReadValue(const Json& json, T& value);

template <class Json, Record T>
void ReadRecord(const Json& json, T& record) {
    if (!json.is_object()) {
        ThrowWrongType("an object", json.type_name());
    }
    T::Fields(record, [&json](const char* key, auto& field) {
        const auto found = json.find(key);
        if (found == json.end() || found->is_null()) {
            return;
        }
        try {
            ReadValue(*found, field);
        } catch (const RecordFormatError& error) {
            throw error.Within(key);
        }
    });
}

template <class Json, class T>
void ReadValue(const Json& json, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            ThrowWrongType("true or false", json.type_name());
        }
        value = json.template get<bool>();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        if (json.is_number_unsigned()) {
            const auto number = json.template get<uint64_t>();
            if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                ThrowOutOfRange(json.dump());
            }
            value = static_cast<int32_t>(number);
        } else if (json.is_number_integer()) {
            const auto number = json.template get<int64_t>();
            if (number < std::numeric_limits<int32_t>::min() ||
                number > std::numeric_limits<int32_t>::max()) {
                ThrowOutOfRange(json.dump());
            }
            value = static_cast<int32_t>(number);
        } else {
            ThrowWrongType("an integer", json.is_number_float() ? "a non-integer number" : json.type_name());
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            ThrowWrongType("a string", json.type_name());
        }
        value = json.template get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(std::is_same_v<std::underlying_type_t<T>, int32_t>, "wire enumerations are 32-bit");
        int32_t number = 0;
        ReadValue(json, number);
        value = static_cast<T>(number);
    } else if constexpr (IsOptional<T>::value || IsNullable<T>::value) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        typename T::value_type inner{};
        ReadValue(json, inner);
        value = std::move(inner);
    } else if constexpr (IsJsonValue<T>) {
        value = T(json);
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) {
            ThrowWrongType("an array", json.type_name());
        }
        T items;
        items.reserve(json.size());
        for (std::size_t index = 0; index < json.size(); ++index) {
            try {
                ReadValue(json[index], items.emplace_back());
            } catch (const RecordFormatError& error) {
                throw error.Within("[" + std::to_string(index) + "]");
            }
        }
        value = std::move(items);
    } else if constexpr (IsIntegerKeyedMap<T>::value) {
        if (!json.is_object()) {
            ThrowWrongType("an object", json.type_name());
        }
        T entries;
        for (auto entry = json.begin(); entry != json.end(); ++entry) {
            try {
                typename T::mapped_type mapped{};
                ReadValue(entry.value(), mapped);
                entries.insert_or_assign(static_cast<typename T::key_type>(ReadMapKey(entry.key())),
                                         std::move(mapped));
            } catch (const RecordFormatError& error) {
                throw error.Within(entry.key());
            }
        }
        value = std::move(entries);
    } else if constexpr (Record<T>) {
        ReadRecord(json, value);
    } else {
        static_assert(Record<T>, "no wire form for this field type");
    }
}

template <class Json, class T>
Json WriteValue(const T& value);

template <class Json, Record T>
void WriteRecord(Json& json, const T& record) {
    json = Json::object();
    T::Fields(record, [&json](const char* key, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (IsOptional<Field>::value) {
            if (!field.has_value()) {
                return;
            }
            json[key] = WriteValue<Json>(*field);
        } else {
            json[key] = WriteValue<Json>(field);
        }
    });
}

template <class Json, class T>
Json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<int32_t>(value));
    } else if constexpr (IsOptional<T>::value || IsNullable<T>::value) {
        return value.has_value() ? WriteValue<Json>(*value) : Json(nullptr);
    } else if constexpr (IsJsonValue<T>) {
        return Json(value);
    } else if constexpr (IsVector<T>::value) {
        Json items = Json::array();
        for (const auto& item : value) {
            items.push_back(WriteValue<Json>(item));
        }
        return items;
    } else if constexpr (IsIntegerKeyedMap<T>::value) {
        Json entries = Json::object();
        for (const auto& [key, mapped] : value) {
            entries[std::to_string(static_cast<int64_t>(key))] = WriteValue<Json>(mapped);
        }
        return entries;
    } else if constexpr (Record<T>) {
        Json json;
        WriteRecord(json, value);
        return json;
    } else {
        static_assert(Record<T>, "no wire form for this field type");
    }
}

// The JSON value of a text, keys in the text's order so a JSON-valued field (the envelope's `data`)
// reads back as it was written. Malformed text throws `RecordFormatError` too, so a caller has one
// error type to catch; that includes a number too large for a double ("1e400"), which the JSON
// library reports as out of range rather than as a parse error.
inline nlohmann::ordered_json ParseText(std::string_view text) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception& error) {
        throw RecordFormatError("", std::string("not JSON: ") + error.what());
    }
}

// The record (or list of records) of a JSON text.
template <class T>
T FromText(std::string_view text) {
    T value{};
    ReadValue(ParseText(text), value);
    return value;
}

// Throws `RecordFormatError` ("missing") for the first field of `json`, at any depth, that is neither
// optional nor nullable and whose key is missing or null. Wrong types are left to ReadValue.
template <class T, class Json>
void RequirePresent(const Json& json) {
    if constexpr (IsOptional<T>::value || IsNullable<T>::value) {
        if (!json.is_null()) {
            RequirePresent<typename T::value_type>(json);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) {
            return;
        }
        for (std::size_t index = 0; index < json.size(); ++index) {
            try {
                RequirePresent<typename T::value_type>(json[index]);
            } catch (const RecordFormatError& error) {
                throw error.Within("[" + std::to_string(index) + "]");
            }
        }
    } else if constexpr (Record<T>) {
        if (!json.is_object()) {
            return;
        }
        T probe{};
        T::Fields(probe, [&json](const char* key, const auto& field) {
            using Field = std::remove_cvref_t<decltype(field)>;
            const auto found = json.find(key);
            if (found == json.end() || found->is_null()) {
                if constexpr (!IsOptional<Field>::value && !IsNullable<Field>::value) {
                    throw RecordFormatError(key, "missing");
                }
                return;
            }
            try {
                RequirePresent<Field>(*found);
            } catch (const RecordFormatError& error) {
                throw error.Within(key);
            }
        });
    }
}

// As FromText, for bodies whose sender always writes every field (the client's requests, read by the
// backend): a missing or null field that is neither optional nor nullable is refused too, so a
// truncated request never runs with zeros in place of its values.
template <class T>
T FromTextStrict(std::string_view text) {
    const nlohmann::ordered_json json = ParseText(text);
    T value{};
    ReadValue(json, value);
    RequirePresent<T>(json);
    return value;
}

// The compact JSON text of a record (or list of records), keys in declared order.
template <class T>
std::string ToText(const T& value) {
    return WriteValue<nlohmann::ordered_json>(value).dump();
}

}  // namespace RecordJson
}  // namespace Script::Profile
