#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/sdk/JavaBridge.h"
#include "game/services/vibration/IVibrator.h"

namespace Script::Utils::Vibration::Impl {

// Drives Android's vibrator service through the Java bridge. It binds the service at Initialize() and,
// until one binding has been made, tries again before each vibration; with no activity or no vibrator
// every vibration does nothing. A failing bridge call raises its JavaException to the caller after the
// temporary bridge objects are released; only VibratePop, called from the hit that dealt damage, catches
// and logs it instead.
class VibratorAndroid final : public Interfaces::IVibrator {
  public:
    enum class logLevel { Disabled = 0, Info = 1, Warning = 2 };
    static constexpr logLevel LogLevel = logLevel::Disabled;

    // The system's ids of its predefined effects, read at the first binding on API level 29 and above;
    // 0 until then.
    struct PredefinedEffect {
        static inline int EFFECT_CLICK = 0;
        static inline int EFFECT_DOUBLE_CLICK = 0;
        static inline int EFFECT_HEAVY_CLICK = 0;
        static inline int EFFECT_TICK = 0;
    };

    bool VibrationAllowed() const override { return _vibrationAllowed; }
    void SetVibrationAllowed(bool allowed) override { _vibrationAllowed = allowed; }
    void Initialize() override;
    // 50 ms, cancelling a running vibration, with the tick effect's id as the amplitude (0 below API
    // level 29, which plays the default amplitude).
    void VibratePop() override;

    // A one-shot vibration. Amplitude -1 is the strongest (255), 0 the device's default; others are
    // clamped to 1..255. Without amplitude control the device always plays 255.
    void Vibrate(std::int64_t milliseconds, int amplitude = -1, bool cancel = false);
    // Alternating off/on timings in ms, played once (repeat -1) or looping from index `repeat`.
    // Amplitudes count only when there is one per timing.
    void Vibrate(std::span<const std::int64_t> pattern, std::span<const int> amplitudes, int repeat = -1,
                 bool cancel = false);
    // One of the system's PredefinedEffect ids; nothing below API level 29.
    void VibratePredefined(int effectId, bool cancel = false);
    // "0, 50, 100" -> {0, 50, 100}. Parts that are not a decimal integer, and negative ones, read 0; no
    // text gives an empty pattern.
    static std::vector<std::int64_t> ParsePattern(std::optional<std::string_view> pattern);

    bool IsSupportVibrationEffect() const { return _apiLevel > 25; }
    bool IsSupportPredefinedEffect() const { return _apiLevel > 28; }
    int GetApiLevel() const { return _apiLevel; }
    int GetDefaultAmplitude() const { return _defaultAmplitude; }
    bool HasVibrator() const;
    bool HasAmplitudeControl() const;
    void Cancel();

  private:
    // Whether this vibrator may play now: allowed, bound, and the device has a vibrator.
    bool ReadyToVibrate();
    void Play(const engine::sdk::JavaObject& effect);
    // The diagnostics step: composes nothing and writes nothing while LogLevel is Disabled.
    template <typename... Args>
    static void Trace(logLevel level, std::string_view format, const Args&... args);

    bool _vibrationAllowed = true;
    engine::sdk::JavaObject _vibrator;
    engine::sdk::JavaObject _vibrationEffectClass;
    int _defaultAmplitude = 255;
    int _apiLevel = 1;
    bool _isInitialized = false;
};

}  // namespace Script::Utils::Vibration::Impl
