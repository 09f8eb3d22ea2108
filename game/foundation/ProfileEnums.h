/*
 * Pairs each 32-bit enum with a ToString overload that looks the value up in a constexpr name
 * table through Enums::NameIn. The enums sit in three namespaces, and similar kinds carry
 * different numbers from one enum to another, so convert between them member by member and not by
 * a cast. The tables are separate from the enums: a new member needs its own row and a larger
 * array size.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/foundation/Enums.h"

// The kinds of the backend's records and of the in-app store. They travel as their numbers: never
// renumber a member.

namespace Script::Profile {

enum class OsType : std::int32_t {
    None = 0,
    Android = 1,
    Ios = 2,
};

enum class DailyQuestType : std::int32_t {
    None = 0,
    Damage = 1,
    Frag = 2,
    Fight = 3,
};

// Frags come before damage here, the reverse of DailyQuestType: 1 is TotalFrags in this enum but
// Damage in that one.
enum class LeaderBoardItemType : std::int32_t {
    None = 0,
    TotalFrags = 1,
    TotalDamage = 2,
};

// The backend's order of the equipment kinds; the hangar's Enums::Equipment orders them otherwise.
enum class CharacterEquipmentType : std::int32_t {
    None = 0,
    Armor = 1,
    Aid = 2,
    Grenade = 3,
};

// Has no zero member, so a value-initialized TalentType matches no member and no row of its name
// table. The numbers also differ from CharacterEquipmentType: Grenade is 1 here and 3 there, Aid
// is 3 here and 2 there.
enum class TalentType : std::int32_t {
    Grenade = 1,
    CoinMultiplier = 2,
    Aid = 3,
};

inline std::string ToString(OsType value) {
    // The size is written by hand: a row beyond it fails to compile, while too large a size leaves
    // default-filled rows at the end.
    static constexpr std::array<Enums::EnumName<OsType>, 3> names{{
        {OsType::None, "None"},
        {OsType::Android, "Android"},
        {OsType::Ios, "Ios"},
    }};
    return Enums::NameIn(names, value);
}

inline std::string ToString(DailyQuestType value) {
    static constexpr std::array<Enums::EnumName<DailyQuestType>, 4> names{{
        {DailyQuestType::None, "None"},
        {DailyQuestType::Damage, "Damage"},
        {DailyQuestType::Frag, "Frag"},
        {DailyQuestType::Fight, "Fight"},
    }};
    return Enums::NameIn(names, value);
}

inline std::string ToString(LeaderBoardItemType value) {
    static constexpr std::array<Enums::EnumName<LeaderBoardItemType>, 3> names{{
        {LeaderBoardItemType::None, "None"},
        {LeaderBoardItemType::TotalFrags, "TotalFrags"},
        {LeaderBoardItemType::TotalDamage, "TotalDamage"},
    }};
    return Enums::NameIn(names, value);
}

inline std::string ToString(CharacterEquipmentType value) {
    static constexpr std::array<Enums::EnumName<CharacterEquipmentType>, 4> names{{
        {CharacterEquipmentType::None, "None"},
        {CharacterEquipmentType::Armor, "Armor"},
        {CharacterEquipmentType::Aid, "Aid"},
        {CharacterEquipmentType::Grenade, "Grenade"},
    }};
    return Enums::NameIn(names, value);
}

inline std::string ToString(TalentType value) {
    static constexpr std::array<Enums::EnumName<TalentType>, 3> names{{
        {TalentType::Grenade, "Grenade"},
        {TalentType::CoinMultiplier, "CoinMultiplier"},
        {TalentType::Aid, "Aid"},
    }};
    return Enums::NameIn(names, value);
}

}  // namespace Script::Profile

namespace Script::Profile::Dto {

// Not interchangeable with IAp::Currency: 3 is HardGold here but VipDay there, where Hard is 4.
enum class CurrencyType : std::int32_t {
    None = 0,
    Silver = 1,
    Talent = 2,
    HardGold = 3,
};

enum class FightLuckyType : std::int32_t {
    None = 0,
    Free = 1,
    Pay = 2,
    Ad = 3,
};

inline std::string ToString(CurrencyType value) {
    static constexpr std::array<Enums::EnumName<CurrencyType>, 4> names{{
        {CurrencyType::None, "None"},
        {CurrencyType::Silver, "Silver"},
        {CurrencyType::Talent, "Talent"},
        {CurrencyType::HardGold, "HardGold"},
    }};
    return Enums::NameIn(names, value);
}

inline std::string ToString(FightLuckyType value) {
    static constexpr std::array<Enums::EnumName<FightLuckyType>, 4> names{{
        {FightLuckyType::None, "None"},
        {FightLuckyType::Free, "Free"},
        {FightLuckyType::Pay, "Pay"},
        {FightLuckyType::Ad, "Ad"},
    }};
    return Enums::NameIn(names, value);
}

}  // namespace Script::Profile::Dto

namespace Script::IAp {

enum class ProfitType : std::int32_t {
    None = 0,
    DisableAd = 1,
    Currency = 2,
    Vip = 3,
};

// The numbers agree with Dto::CurrencyType only for 0 to 2 in position, under other names (Coin
// and Silver are both 1); from 3 on they part.
enum class Currency : std::int32_t {
    None = 0,
    Coin = 1,
    TalentPoint = 2,
    VipDay = 3,
    Hard = 4,
};

inline std::string ToString(ProfitType value) {
    static constexpr std::array<Enums::EnumName<ProfitType>, 4> names{{
        {ProfitType::None, "None"},
        {ProfitType::DisableAd, "DisableAd"},
        {ProfitType::Currency, "Currency"},
        {ProfitType::Vip, "Vip"},
    }};
    return Enums::NameIn(names, value);
}

inline std::string ToString(Currency value) {
    static constexpr std::array<Enums::EnumName<Currency>, 5> names{{
        {Currency::None, "None"},
        {Currency::Coin, "Coin"},
        {Currency::TalentPoint, "TalentPoint"},
        {Currency::VipDay, "VipDay"},
        {Currency::Hard, "Hard"},
    }};
    return Enums::NameIn(names, value);
}

}  // namespace Script::IAp
