#pragma once

namespace Script::Player {

// The earlier single-player game's upgrade profile. Every value is read from and written to the
// preference store on each access, under the earlier game's own keys; nothing is cached.
class LocalPlayerProfile {
  public:
    LocalPlayerProfile() = delete;

    static float MaxShotgunLevel;
    static float MaxMachineGunLevel;
    static float MaxRifleLevel;
    static float MaxBfgLevel;
    static float MaxHealthLevel;
    static float MaxSpeedLevel;
    static float MaxCriticalLevel;

    static int Money();
    static void SetMoney(int value);
    static int ShotgunLevel();
    static void SetShotgunLevel(int value);
    static int MachineGunLevel();
    static void SetMachineGunLevel(int value);
    static int RifleLevel();
    static void SetRifleLevel(int value);
    static int BfgLevel();
    static void SetBfgLevel(int value);
    static int HealthLevel();
    static void SetHealthLevel(int value);
    static int SpeedLevel();
    static void SetSpeedLevel(int value);
    static int CriticalLevel();
    static void SetCriticalLevel(int value);
    static int DashLevel();
    static void SetDashLevel(int value);
    static int RoundsWithOutLose();
    static void SetRoundsWithOutLose(int value);
    static int RoundsWithOutWin();
    // Past four rounds without a win the level counter steps back from a boss level.
    static void SetRoundsWithOutWin(int value);
    static int TotalRounds();
    static void SetTotalRounds(int value);

    // The weapon, health and speed levels and the win streak against the loss streak, as 1..3.
    static float DifficultyCoefficient();
    // 3 below the top speed level, 6 at it.
    static int PlayerBaseMoveSpeed();
};

}  // namespace Script::Player
