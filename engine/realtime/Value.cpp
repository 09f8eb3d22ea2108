/*
 * Turns values and their kinds into text for people to read. ToString shows the content and picks
 * its format from the type held, while KindName names a type without needing a value; neither
 * output is meant to be parsed back.
 */
#include "engine/realtime/Value.h"

#include <fmt/format.h>

namespace engine::realtime {

std::string Value::ToString() const {
    // Needs an exact overload for each type in Storage: without the one for bool, true would be
    // promoted to an int and print as 1.
    struct Printer {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return fmt::format("{}", v); }
        // The quotes tell the text "7" from the int 7; quotes inside the text are not escaped.
        std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
        std::string operator()(const engine::Vector3& v) const {
            return fmt::format("({}, {}, {})", v.x, v.y, v.z);
        }
        std::string operator()(const engine::Quaternion& q) const {
            return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
        }
        std::string operator()(EnumValue v) const { return "enum " + std::to_string(v.value); }
    };
    return std::visit(Printer{}, _storage);
}

std::string_view Value::KindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "bool";
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::Text:
            return "text";
        case Kind::Vector3:
            return "vector";
        case Kind::Quaternion:
            return "rotation";
        case Kind::Enum:
            return "enum";
    }
    // Reached only by a Kind that matches no enumerator, such as one cast from a number.
    return "unknown";
}

}  // namespace engine::realtime
