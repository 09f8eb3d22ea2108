/*
 * Maps each upgrade value to a preference key and computes difficulty and move speed from the
 * stored levels. The setters store what they are given without limiting it to the maximum levels.
 * Storing a losing streak can also move the battle level counter.
 */
#include "game/legacy/LocalPlayerProfile.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"
#include "game/legacy/BattleSceneSelector.h"

namespace Script::Player {

namespace {

// The default is returned, not stored, so a key stays absent until its setter runs.
int Read(const char* key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

void Write(const char* key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
}

}  // namespace

float LocalPlayerProfile::MaxShotgunLevel = 5.f;
float LocalPlayerProfile::MaxMachineGunLevel = 5.f;
float LocalPlayerProfile::MaxRifleLevel = 5.f;
float LocalPlayerProfile::MaxBfgLevel = 5.f;
float LocalPlayerProfile::MaxHealthLevel = 10.f;
// PlayerBaseMoveSpeed divides by this after cutting it to a whole number, so it must stay at 1 or
// more.
float LocalPlayerProfile::MaxSpeedLevel = 10.f;
float LocalPlayerProfile::MaxCriticalLevel = 10.f;

int LocalPlayerProfile::Money() {
    return Read("Money", 30000);
}
void LocalPlayerProfile::SetMoney(int value) {
    Write("Money", value);
}
int LocalPlayerProfile::ShotgunLevel() {
    return Read("ShotgunLevel", 1);
}
void LocalPlayerProfile::SetShotgunLevel(int value) {
    Write("ShotgunLevel", value);
}
int LocalPlayerProfile::MachineGunLevel() {
    return Read("MachineGunLevel", 1);
}
void LocalPlayerProfile::SetMachineGunLevel(int value) {
    Write("MachineGunLevel", value);
}
int LocalPlayerProfile::RifleLevel() {
    return Read("RifleLevel", 1);
}
void LocalPlayerProfile::SetRifleLevel(int value) {
    Write("RifleLevel", value);
}
int LocalPlayerProfile::BfgLevel() {
    return Read("BfgLevel", 1);
}
void LocalPlayerProfile::SetBfgLevel(int value) {
    Write("BfgLevel", value);
}
int LocalPlayerProfile::HealthLevel() {
    return Read("HealthLevel", 1);
}
void LocalPlayerProfile::SetHealthLevel(int value) {
    Write("HealthLevel", value);
}
int LocalPlayerProfile::SpeedLevel() {
    return Read("SpeedLevel", 1);
}
void LocalPlayerProfile::SetSpeedLevel(int value) {
    Write("SpeedLevel", value);
}
int LocalPlayerProfile::CriticalLevel() {
    return Read("CriticalLevel", 1);
}
void LocalPlayerProfile::SetCriticalLevel(int value) {
    Write("CriticalLevel", value);
}
// Unlike the other levels, which default to 1, an unset dash level reads as 3.
int LocalPlayerProfile::DashLevel() {
    return Read("DashLevel", 3);
}
void LocalPlayerProfile::SetDashLevel(int value) {
    Write("DashLevel", value);
}
int LocalPlayerProfile::RoundsWithOutLose() {
    return Read("RoundsWithOutLose", 0);
}
void LocalPlayerProfile::SetRoundsWithOutLose(int value) {
    Write("RoundsWithOutLose", value);
}
int LocalPlayerProfile::RoundsWithOutWin() {
    return Read("RoundsWithOutWin", 0);
}
int LocalPlayerProfile::TotalRounds() {
    return Read("TotalRounds", 0);
}
void LocalPlayerProfile::SetTotalRounds(int value) {
    Write("TotalRounds", value);
}

void LocalPlayerProfile::SetRoundsWithOutWin(int value) {
    Write("RoundsWithOutWin", value);
    // Holds for every store of 5 or more, not just the first. With the counter at 4, storing 5
    // moves it to 3; storing 6 next leaves it there, since 3 is odd.
    if (value > 4) {
        Utils::BattleSceneSelector::ReduceSceneFromBoss();
    }
}

// Critical and dash levels do not count. A new profile sums to 6, which gives 0.45 and is raised
// to 1; the result first passes 1 at a sum of 14 (1.05). All six levels at their maximum sum to
// 40, which reaches the ceiling of 3 without any streak.
float LocalPlayerProfile::DifficultyCoefficient() {
    const int sum = ShotgunLevel() + MachineGunLevel() + RifleLevel() + BfgLevel() + HealthLevel() +
                    SpeedLevel() + RoundsWithOutLose() - RoundsWithOutWin();
    return std::clamp(static_cast<float>(sum) * 0.075f, 1.f, 3.f);
}

int LocalPlayerProfile::PlayerBaseMoveSpeed() {
    // A whole-number quotient: below the top level the speed stays at its base.
    return SpeedLevel() / static_cast<int>(MaxSpeedLevel) * 3 + 3;
}

}  // namespace Script::Player
