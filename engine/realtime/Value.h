#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/Math.h"

namespace engine::realtime {

// An enumeration value on the wire. The game's enumerations (a `Team`, say) travel as their integer,
// tagged, so that a receiver expecting an int never takes one by mistake, nor the other way round.
struct EnumValue {
    std::int32_t value = 0;
    constexpr bool operator==(const EnumValue&) const = default;
};

// One argument of a remote call or one custom property: null, bool, 32-bit int, float, text, 3D vector,
// rotation or enumeration. Types are kept exactly: an int is never read as a float, a bool or an enum,
// so a sender and a receiver that disagree about a call's signature are caught, not silently mixed up.
class Value {
  public:
    enum class Kind { Null, Bool, Int, Float, Text, Vector3, Quaternion, Enum };

    Value() = default;
    // A template so that pointers do not turn into bools.
    template <std::same_as<bool> B>
    Value(B value) : _storage(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T value) : _storage(static_cast<std::int32_t>(value)) {}
    Value(float value) : _storage(value) {}
    Value(double value) : _storage(static_cast<float>(value)) {}
    Value(std::string value) : _storage(std::move(value)) {}
    Value(std::string_view value) : _storage(std::string(value)) {}
    Value(const char* value) : _storage(std::string(value)) {}
    Value(engine::Vector3 value) : _storage(value) {}
    Value(engine::Quaternion value) : _storage(value) {}
    Value(EnumValue value) : _storage(value) {}
    template <typename E>
    requires std::is_enum_v<E> Value(E value) : _storage(EnumValue{static_cast<std::int32_t>(value)}) {}

    Kind GetKind() const { return static_cast<Kind>(_storage.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // The value as T when it holds exactly that kind (any integer type reads an Int in its range; any
    // enumeration reads an Enum); empty otherwise.
    template <typename T>
    std::optional<T> As() const;

    // For log lines: "7", "true", "1.5", "\"text\"", "(1, 2, 3)", "enum 2", "null".
    std::string ToString() const;
    static std::string_view KindName(Kind kind);

    bool operator==(const Value&) const = default;

  private:
    using Storage = std::variant<std::monostate, bool, std::int32_t, float, std::string, engine::Vector3,
                                 engine::Quaternion, EnumValue>;
    Storage _storage;
};

template <typename T>
std::optional<T> Value::As() const {
    if constexpr (std::is_same_v<T, Value>) {
        return *this;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (const bool* v = std::get_if<bool>(&_storage)) {
            return *v;
        }
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        const std::int32_t* v = std::get_if<std::int32_t>(&_storage);
        if (v == nullptr) {
            return std::nullopt;
        }
        if (!std::in_range<T>(*v)) {
            return std::nullopt;
        }
        return static_cast<T>(*v);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (const float* v = std::get_if<float>(&_storage)) {
            return static_cast<T>(*v);
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (const std::string* v = std::get_if<std::string>(&_storage)) {
            return *v;
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, EnumValue>) {
        if (const EnumValue* v = std::get_if<EnumValue>(&_storage)) {
            return *v;
        }
        return std::nullopt;
    } else if constexpr (std::is_enum_v<T>) {
        if (const EnumValue* v = std::get_if<EnumValue>(&_storage)) {
            return static_cast<T>(v->value);
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, engine::Vector3> || std::is_same_v<T, engine::Quaternion>) {
        if (const T* v = std::get_if<T>(&_storage)) {
            return *v;
        }
        return std::nullopt;
    } else {
        static_assert(sizeof(T) == 0, "Value::As: no such argument type on the wire");
    }
}

}  // namespace engine::realtime
