/*
 * Attaches texts to enum members through a StringValues specialization and checks that lookups
 * return the first match, or an empty text when there is none.
 */
#include "game/foundation/EnumUtilities.h"

#include <gtest/gtest.h>

namespace {

enum class Rank { Private, Corporal, Sergeant, Lieutenant };
enum class Untagged { A, B };

}  // namespace

template <>
struct Script::Utils::StringValues<Rank> {
    // Sergeant is listed twice and Lieutenant not at all, to cover duplicates and gaps. Entry
    // order decides which duplicate wins, not enum order.
    static constexpr std::array<StringValue<Rank>, 4> Values{{
        {Rank::Private, "pvt"},
        {Rank::Sergeant, "sgt"},
        {Rank::Corporal, "cpl"},
        {Rank::Sergeant, "second text, never read"},
    }};
};

namespace {

using Script::Utils::EnumUtilities;

TEST(EnumUtilitiesTest, AnswersTheFirstTextAttachedToAMember) {
    EXPECT_EQ(EnumUtilities::GetStringValueOf(Rank::Private), "pvt");
    EXPECT_EQ(EnumUtilities::GetStringValueOf(Rank::Corporal), "cpl");
    EXPECT_EQ(EnumUtilities::GetStringValue(Rank::Sergeant), "sgt");
    EXPECT_EQ(EnumUtilities::GetStringValueOf<Rank>(Rank::Sergeant), "sgt");
}

TEST(EnumUtilitiesTest, MemberWithoutTextAnswersTheEmptyText) {
    EXPECT_EQ(EnumUtilities::GetStringValueOf(Rank::Lieutenant), "");
    EXPECT_EQ(EnumUtilities::GetStringValueOf(static_cast<Rank>(42)), "");
    // Untagged has no StringValues specialization, yet the lookup still compiles and answers.
    EXPECT_EQ(EnumUtilities::GetStringValue(Untagged::A), "");
}

}  // namespace
