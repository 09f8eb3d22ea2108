/*
 * Fixes the numbers of the shared enumerations and turns members into text. For all but Enemies,
 * MedalType, RouletteBonuses and LevelCompleteVariant, a table pairs members with names, and a
 * ToString overload hands that table to NameIn, which searches it. A member added to one of those
 * enumerations also needs a table entry and a larger array size, or it prints as its number.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The enumerations shared across the game. Their numbers are stored in the preference store, sent to
// the backend and to the other players of a room: never renumber a member.
// (`Languages` lives beside the localization table, in Languages.h.)
namespace Script::Enums {

// 0 is no member: it stands for "random" where a mode is stored before it is chosen.
enum class MatchMode : std::int32_t {
    DeathMatch = 1,
    TeamMatch = 2,
    CaptureFlagTeam = 3,
    CapturePointsTeam = 4,
    Tutorial = 5,
};

// The numbers have gaps, so they cannot serve as consecutive array indexes or be walked by
// counting: 3 is ThreeXThree, but 2 is no member.
enum class PlayersCount : std::int32_t {
    OneXOne = 1,
    ThreeXThree = 3,
    EightXEight = 8,
    DeathMatch = 16,
};

// The six buttons of the battle menu.
enum class SelectedBattleMode : std::int32_t {
    Random = 0,
    // These are positions, not player counts, so a cast to PlayersCount goes wrong: Eight is 3
    // here, which is ThreeXThree there. The same holds for MatchMode, where CaptureFlag's 5 would
    // become Tutorial.
    One = 1,
    Three = 2,
    Eight = 3,
    DeathMatch = 4,
    CaptureFlag = 5,
};

// A value-initialised Team is None and so belongs to neither A nor B.
enum class Team : std::int32_t {
    None = 0,
    A = 1,
    B = 2,
};

// Zero is Win, so a value-initialised result cannot be told from a real win, and no member
// expresses an undecided match.
enum class MatchResult : std::int32_t {
    Win = 0,
    Lose = 1,
};

// Three states and not a flag: the zero value stays distinct from both NeedShow and Showed.
enum class MatchResultShow : std::int32_t {
    None = 0,
    NeedShow = 1,
    Showed = 2,
};

// Has no member for "not chosen": a zeroed value reads as Germany.
enum class Fraction : std::int32_t {
    Germany = 0,
    Usa = 1,
    Ussr = 2,
    England = 3,
};

enum class PickableObjects : std::int32_t {
    Grenade = 0,
    Ammo = 1,
    FirstAid = 2,
    Flag = 3,
};

// The hangar's order of the equipment kinds (the backend's CharacterEquipmentType orders them otherwise).
enum class Equipment : std::int32_t {
    // Grenade is 0 in PickableObjects too, but the orders then part: 1 is Aid here and Ammo there.
    // Convert member by member, not by cast.
    Grenade = 0,
    Aid = 1,
    Armor = 2,
};

enum class WeaponAimingType : std::int32_t {
    Default = 0,
    Sniper = 1,
};

// Starts at 1, so a zeroed value is neither range and prints as "0".
enum class WeaponRange : std::int32_t {
    FullRange = 1,
    MidRange = 2,
};

// Not the catalogue's weapon ids, which list the same weapons in another order.
enum class Weapons : std::int32_t {
    // The first sixteen run in blocks of four by country of origin: Soviet, German, British,
    // American. Fraction has another order, so dividing by four does not give it: Mosin, 0 / 4 =
    // 0, would come out as Germany.
    Mosin = 0,
    SVT_40 = 1,
    PPSh_40 = 2,
    DPM = 3,
    Kar98k = 4,
    Gewehr_43 = 5,
    MP40 = 6,
    Sturmgevehr_44 = 7,
    Lee_Enfield44 = 8,
    Pattern_1914 = 9,
    Bren = 10,
    Sten = 11,
    M1Garand = 12,
    Springfield = 13,
    BrowningM1919 = 14,
    Thompson = 15,
    Shotgun = 16,
    Flamethrower = 17,
};

// Kept from the earlier single-player game; nothing uses them by type.
enum class Enemies : std::int32_t {
    Slime = 0,
    Spider = 1,
    Skeleton = 2,
    SkeletonBoss = 3,
    GolemBoss = 4,
    MageBoss = 5,
    Turtle = 6,
};

enum class MedalType : std::int32_t {
    SloMo = 0,
    DamageMultiplier = 1,
    Speed = 2,
    Shotgun = 3,
    MachineGun = 4,
    Rifle = 5,
    Bfg = 6,
};

// SloMo is 1 here and 0 in MedalType, so the two cannot be cast into each other.
enum class RouletteBonuses : std::int32_t {
    Coin = 0,
    SloMo = 1,
    Damage = 2,
};

enum class LevelCompleteVariant : std::int32_t {
    CollectMoneyAndDestroy = 0,
    DestroyAll = 1,
};

// A member's name as the game prints it.
template <typename E>
struct EnumName {
    E member;
    // A view that owns no text; the tables below point it at string literals, which live as long
    // as the program.
    std::string_view name;
};

// The member's name, or its number when the value has no member (as a stored 0 match mode does).
template <typename E, std::size_t N>
std::string NameIn(const std::array<EnumName<E>, N>& names, E value) {
    // Matches by member and not by position, so numbering that starts at 1 or has gaps works, and
    // the order of the entries is free while each member appears once.
    for (const EnumName<E>& entry : names) {
        if (entry.member == value) {
            return std::string(entry.name);
        }
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

// The size must equal the number of entries. Too small does not compile; too large adds a zeroed
// entry with an empty name, and a stored 0 would then print as empty text instead of "0".
inline constexpr std::array<EnumName<MatchMode>, 5> MatchModeNames{{
    {MatchMode::DeathMatch, "DeathMatch"},
    {MatchMode::TeamMatch, "TeamMatch"},
    {MatchMode::CaptureFlagTeam, "CaptureFlagTeam"},
    {MatchMode::CapturePointsTeam, "CapturePointsTeam"},
    {MatchMode::Tutorial, "Tutorial"},
}};

inline constexpr std::array<EnumName<PlayersCount>, 4> PlayersCountNames{{
    {PlayersCount::OneXOne, "OneXOne"},
    {PlayersCount::ThreeXThree, "ThreeXThree"},
    {PlayersCount::EightXEight, "EightXEight"},
    {PlayersCount::DeathMatch, "DeathMatch"},
}};

// The text alone does not tell the enumeration: "DeathMatch" is also in the two tables above, for
// 4 here, 1 in MatchMode and 16 in PlayersCount.
inline constexpr std::array<EnumName<SelectedBattleMode>, 6> SelectedBattleModeNames{{
    {SelectedBattleMode::Random, "Random"},
    {SelectedBattleMode::One, "One"},
    {SelectedBattleMode::Three, "Three"},
    {SelectedBattleMode::Eight, "Eight"},
    {SelectedBattleMode::DeathMatch, "DeathMatch"},
    {SelectedBattleMode::CaptureFlag, "CaptureFlag"},
}};

inline constexpr std::array<EnumName<Team>, 3> TeamNames{{
    {Team::None, "None"},
    {Team::A, "A"},
    {Team::B, "B"},
}};

inline constexpr std::array<EnumName<MatchResult>, 2> MatchResultNames{{
    {MatchResult::Win, "Win"},
    {MatchResult::Lose, "Lose"},
}};

inline constexpr std::array<EnumName<MatchResultShow>, 3> MatchResultShowNames{{
    {MatchResultShow::None, "None"},
    {MatchResultShow::NeedShow, "NeedShow"},
    {MatchResultShow::Showed, "Showed"},
}};

inline constexpr std::array<EnumName<Fraction>, 4> FractionNames{{
    {Fraction::Germany, "Germany"},
    {Fraction::Usa, "Usa"},
    {Fraction::Ussr, "Ussr"},
    {Fraction::England, "England"},
}};

inline constexpr std::array<EnumName<PickableObjects>, 4> PickableObjectsNames{{
    {PickableObjects::Grenade, "Grenade"},
    {PickableObjects::Ammo, "Ammo"},
    {PickableObjects::FirstAid, "FirstAid"},
    {PickableObjects::Flag, "Flag"},
}};

inline constexpr std::array<EnumName<Equipment>, 3> EquipmentNames{{
    {Equipment::Grenade, "Grenade"},
    {Equipment::Aid, "Aid"},
    {Equipment::Armor, "Armor"},
}};

inline constexpr std::array<EnumName<WeaponAimingType>, 2> WeaponAimingTypeNames{{
    {WeaponAimingType::Default, "Default"},
    {WeaponAimingType::Sniper, "Sniper"},
}};

inline constexpr std::array<EnumName<WeaponRange>, 2> WeaponRangeNames{{
    {WeaponRange::FullRange, "FullRange"},
    {WeaponRange::MidRange, "MidRange"},
}};

// The texts are separate from the identifiers: renaming a member leaves its printed name as it was
// until the entry is edited too.
inline constexpr std::array<EnumName<Weapons>, 18> WeaponsNames{{
    {Weapons::Mosin, "Mosin"},
    {Weapons::SVT_40, "SVT_40"},
    {Weapons::PPSh_40, "PPSh_40"},
    {Weapons::DPM, "DPM"},
    {Weapons::Kar98k, "Kar98k"},
    {Weapons::Gewehr_43, "Gewehr_43"},
    {Weapons::MP40, "MP40"},
    {Weapons::Sturmgevehr_44, "Sturmgevehr_44"},
    {Weapons::Lee_Enfield44, "Lee_Enfield44"},
    {Weapons::Pattern_1914, "Pattern_1914"},
    {Weapons::Bren, "Bren"},
    {Weapons::Sten, "Sten"},
    {Weapons::M1Garand, "M1Garand"},
    {Weapons::Springfield, "Springfield"},
    {Weapons::BrowningM1919, "BrowningM1919"},
    {Weapons::Thompson, "Thompson"},
    {Weapons::Shotgun, "Shotgun"},
    {Weapons::Flamethrower, "Flamethrower"},
}};

// The overload is chosen by the argument's enumeration type. A raw number has to be cast first,
// since scoped enumerations do not convert implicitly: ToString(static_cast<MatchMode>(3)) gives
// "CaptureFlagTeam".
inline std::string ToString(MatchMode value) {
    return NameIn(MatchModeNames, value);
}
inline std::string ToString(PlayersCount value) {
    return NameIn(PlayersCountNames, value);
}
inline std::string ToString(SelectedBattleMode value) {
    return NameIn(SelectedBattleModeNames, value);
}
inline std::string ToString(Team value) {
    return NameIn(TeamNames, value);
}
inline std::string ToString(MatchResult value) {
    return NameIn(MatchResultNames, value);
}
inline std::string ToString(MatchResultShow value) {
    return NameIn(MatchResultShowNames, value);
}
inline std::string ToString(Fraction value) {
    return NameIn(FractionNames, value);
}
inline std::string ToString(PickableObjects value) {
    return NameIn(PickableObjectsNames, value);
}
inline std::string ToString(Equipment value) {
    return NameIn(EquipmentNames, value);
}
inline std::string ToString(WeaponAimingType value) {
    return NameIn(WeaponAimingTypeNames, value);
}
inline std::string ToString(WeaponRange value) {
    return NameIn(WeaponRangeNames, value);
}
// The last member is 17, so a value of 18 finds no entry and comes back as "18".
inline std::string ToString(Weapons value) {
    return NameIn(WeaponsNames, value);
}

}  // namespace Script::Enums
