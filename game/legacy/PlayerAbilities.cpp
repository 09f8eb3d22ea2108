/*
 * Runs two countdown boosts, each made of an on flag, a reactive timer and an interval tick. An
 * Add call switches the boost on, sets its timer and replaces its tick. Each tick then takes a
 * fixed step off the timer and, once nothing is left, resets the boost and disposes itself. Slow
 * motion also holds the global time scale, which must be given back however it ends.
 */
#include "game/legacy/PlayerAbilities.h"

#include "engine/core/Time.h"
#include "engine/rx/Streams.h"

namespace Script::Player {

namespace {

constexpr float SloMoTimeScale = 0.5f;
// At half speed 0.025 scaled seconds last 0.05 real ones, which is TimerStep; this value depends
// on SloMoTimeScale.
constexpr double SloMoTickSeconds = 0.025;
constexpr double DamageMultiplierTickSeconds = 0.05;
constexpr float TimerStep = 0.05f;

}  // namespace

engine::Ref<PlayerAbilities> PlayerAbilities::instance;

void PlayerAbilities::Awake() {
    instance = this;
}

void PlayerAbilities::AddSloMoTime(float time) {
    engine::Time::SetTimeScale(SloMoTimeScale);
    sloMoEnabled = true;
    sloMoTimer.SetValue(sloMoTimer.Value() + time);
    _sloMoTick.Dispose();
    _sloMoTick = engine::rx::Interval(SloMoTickSeconds)
                     .Subscribe([self = engine::Ref<PlayerAbilities>(this)] {
                         if (self) {
                             self->TickSloMo();
                         }
                     })
                     .AddTo(*this);
}

void PlayerAbilities::AddDamageMultiplierTime(float time, float additionMultiplier) {
    damageMultiplierEnabled = true;
    // Repeated boosts grow in strength, not in length: from 1, two overlapping calls of (8, 0.5)
    // give a multiplier of 2 and 8 seconds left, not 16.
    damageMultiplier += additionMultiplier;
    damageMultiplierTimer.SetValue(time);
    _damageMultiplierTick.Dispose();
    _damageMultiplierTick = engine::rx::Interval(DamageMultiplierTickSeconds)
                                .Subscribe([self = engine::Ref<PlayerAbilities>(this)] {
                                    if (self) {
                                        self->TickDamageMultiplier();
                                    }
                                })
                                .AddTo(*this);
}

void PlayerAbilities::TickSloMo() {
    sloMoTimer.SetValue(sloMoTimer.Value() - TimerStep);
    if (sloMoTimer.Value() > 0.f) {
        return;
    }
    // The flag drops before the timer is zeroed, so whoever reads it on that change finds the
    // boost already off.
    sloMoEnabled = false;
    sloMoTimer.SetValue(0.f);
    engine::Time::SetTimeScale(1.f);
    _sloMoTick.Dispose();
}

void PlayerAbilities::TickDamageMultiplier() {
    damageMultiplierTimer.SetValue(damageMultiplierTimer.Value() - TimerStep);
    if (damageMultiplierTimer.Value() > 0.f) {
        return;
    }
    damageMultiplier = 1.f;
    damageMultiplierEnabled = false;
    damageMultiplierTimer.SetValue(0.f);
    _damageMultiplierTick.Dispose();
}

void PlayerAbilities::OnDisable() {
    sloMoTimer.Clear();
    damageMultiplierTimer.Clear();
}

void PlayerAbilities::OnDestroy() {
    // The slow motion dies with its tick: without this the whole game would stay at half speed.
    if (sloMoEnabled) {
        sloMoEnabled = false;
        engine::Time::SetTimeScale(1.f);
    }
    _sloMoTick.Dispose();
    _damageMultiplierTick.Dispose();
    // A later component may have put itself here in its Awake; its reference must survive.
    if (instance == this) {
        instance = nullptr;
    }
}

}  // namespace Script::Player
