#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

namespace Script::Utils {

// A text attached to one enumeration member.
template <typename E>
struct StringValue {
    E Member;
    std::string_view Value;
};

// The texts attached to the members of E. An enumeration gets texts by specialising this with a
// `Values` array; a member may appear more than once, and the first entry is its text:
//
//   template <> struct StringValues<Quality> {
//       static constexpr std::array<StringValue<Quality>, 2> Values{{{Quality::Low, "low"}, {Quality::High,
//       "high"}}};
//   };
template <typename E>
struct StringValues {
    static constexpr std::array<StringValue<E>, 0> Values{};
};

// Nothing in the game calls these yet; they answer the attached text of a member, or the empty text
// when the member (or its whole enumeration) has none.
class EnumUtilities {
  public:
    template <typename E>
    requires std::is_enum_v<E>
    static std::string GetStringValueOf(E member) {
        for (const StringValue<E>& entry : StringValues<E>::Values) {
            if (entry.Member == member) {
                return std::string(entry.Value);
            }
        }
        return {};
    }

    template <typename E>
    requires std::is_enum_v<E>
    static std::string GetStringValue(E member) { return GetStringValueOf(member); }
};

}  // namespace Script::Utils
