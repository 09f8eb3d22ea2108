/*
 * Plays one-shot, waveform and predefined vibrations through the Java bridge, choosing the call by
 * the device's API level. A vibration first passes ReadyToVibrate, which runs Initialize if the
 * binding has not been made, so the API level, service and effect class are in place before use.
 * An optional cancel follows. From API level 26 on, an effect object is built and handed to Play;
 * below it, one-shots and waveforms pass their raw timings to the service. ParsePattern stands
 * apart and turns text into waveform timings.
 */
#include "game/services/vibration/VibratorAndroid.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Script::Utils::Vibration::Impl {

namespace {

using engine::sdk::JavaBridge;
using engine::sdk::JavaObject;

constexpr std::string_view VersionClass = "android.os.Build$VERSION";
constexpr std::string_view EffectClass = "android.os.VibrationEffect";
// The one-shot and waveform effects, and amplitude control, came with API level 26.
constexpr int EffectApiLevel = 26;
// Predefined effects came with API level 29.
constexpr int PredefinedApiLevel = 29;
constexpr int MaxAmplitude = 255;
constexpr std::int64_t PopMilliseconds = 50;

std::string_view Trim(std::string_view text) {
    constexpr std::string_view Blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // Both positions are inclusive, hence the + 1: " 50 " has first 1 and last 2, so two
    // characters are kept.
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// A decimal integer with an optional sign; anything else, and anything below zero, reads 0.
std::int64_t ReadTiming(std::string_view part) {
    // std::from_chars accepts a minus sign but not a plus, so the plus is dropped here. A lone "+"
    // stays and fails the parse, reading 0.
    if (part.size() > 1 && part.front() == '+') {
        part.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The end check rejects trailing text such as "50ms", which from_chars would read as 50. A
    // number too large for 64 bits sets the error and also reads 0.
    if (error != std::errc() || end != part.data() + part.size() || value < 0) {
        return 0;
    }
    return value;
}

}  // namespace

template <typename... Args>
void VibratorAndroid::Trace(logLevel level, std::string_view format, const Args&... args) {
    // Disabled needs its own test: it is the lowest value, so the comparison alone would let every
    // message through.
    if (LogLevel == logLevel::Disabled || level < LogLevel) {
        return;
    }
    engine::Log::Info(format, args...);
}

void VibratorAndroid::Initialize() {
    // A bridge call that throws below leaves the flag false, so the next vibration starts the
    // binding again.
    if (_isInitialized || engine::Application::Platform() != engine::RuntimePlatform::Android) {
        return;
    }

    // Every bridge object below is a scoped handle: it is released on every way out, a throw included,
    // and only the service and the effect class are kept.
    _apiLevel = JavaBridge::FindClass(VersionClass).GetStaticInt("SDK_INT");

    const JavaObject activity = JavaBridge::CurrentActivity();
    if (activity) {
        _vibrator = activity.CallObject("getSystemService", {"vibrator"});
        // Relies on the API level read above; its initial value of 1 would skip both effect
        // blocks.
        if (IsSupportVibrationEffect()) {
            _vibrationEffectClass = JavaBridge::FindClass(EffectClass);
            _defaultAmplitude =
                std::clamp(_vibrationEffectClass.GetStaticInt("DEFAULT_AMPLITUDE"), 1, MaxAmplitude);
        }
        if (IsSupportPredefinedEffect()) {
            // All four or none: a read that fails leaves the ids as they were.
            const int click = _vibrationEffectClass.GetStaticInt("EFFECT_CLICK");
            const int doubleClick = _vibrationEffectClass.GetStaticInt("EFFECT_DOUBLE_CLICK");
            const int heavyClick = _vibrationEffectClass.GetStaticInt("EFFECT_HEAVY_CLICK");
            const int tick = _vibrationEffectClass.GetStaticInt("EFFECT_TICK");
            PredefinedEffect::EFFECT_CLICK = click;
            PredefinedEffect::EFFECT_DOUBLE_CLICK = doubleClick;
            PredefinedEffect::EFFECT_HEAVY_CLICK = heavyClick;
            PredefinedEffect::EFFECT_TICK = tick;
        }
    }
    // Also without an activity: the binding is not retried until the next vibration asks for it.
    _isInitialized = true;
    Trace(logLevel::Info, "Initialize: API level {0}, vibrator {1}", _apiLevel, !_vibrator.IsNull());
}

void VibratorAndroid::VibratePop() {
    // The pop rides on the hit that dealt the damage: a failing haptics bridge must not undo the hit.
    try {
        Vibrate(PopMilliseconds, PredefinedEffect::EFFECT_TICK, true);
    } catch (const std::exception& error) {
        engine::Log::Error("[VibratorAndroid] VibratePop failed: {0}", error.what());
    }
}

void VibratorAndroid::Vibrate(std::int64_t milliseconds, int amplitude, bool cancel) {
    if (!ReadyToVibrate()) {
        return;
    }
    if (cancel) {
        Cancel();
    }
    if (_apiLevel < EffectApiLevel) {
        _vibrator.Call("vibrate", {milliseconds});
        Trace(logLevel::Info, "Vibrate: {0} ms (legacy)", milliseconds);
        return;
    }

    // Brings the request into 1..255: -7 clamps to -1 and plays 255, 300 plays 255, 40 stays 40,
    // and 0 takes the stored default.
    int played = std::clamp(amplitude, -1, MaxAmplitude);
    if (played == -1) {
        played = MaxAmplitude;
    } else if (played == 0) {
        played = _defaultAmplitude;
    }
    // Comes last so that it overrides the default chosen for 0 as well.
    if (!HasAmplitudeControl()) {
        played = MaxAmplitude;
    }
    const JavaObject effect = _vibrationEffectClass.CallStaticObject("createOneShot", {milliseconds, played});
    Play(effect);
    Trace(logLevel::Info, "Vibrate: {0} ms, amplitude {1}", milliseconds, played);
}

void VibratorAndroid::Vibrate(std::span<const std::int64_t> pattern, std::span<const int> amplitudes,
                              int repeat, bool cancel) {
    if (!ReadyToVibrate()) {
        return;
    }
    std::vector<std::int32_t> levels;
    // A count mismatch leaves the levels empty, and the pattern then plays without amplitudes.
    // Zeros are raised to 1 here; they do not select the default as in the one-shot.
    if (amplitudes.size() == pattern.size()) {
        for (const int amplitude : amplitudes) {
            levels.push_back(std::clamp(amplitude, 1, MaxAmplitude));
        }
    }
    if (cancel) {
        Cancel();
    }

    // The bridge argument needs its own array, as the span only views the caller's data. The
    // vector is moved away below, which is why the traces take the size from the span.
    std::vector<std::int64_t> timings(pattern.begin(), pattern.end());
    if (_apiLevel < EffectApiLevel) {
        _vibrator.Call("vibrate", {std::move(timings), repeat});
        Trace(logLevel::Info, "Vibrate: pattern of {0} (legacy), repeat {1}", pattern.size(), repeat);
        return;
    }
    const bool withAmplitudes = !levels.empty() && HasAmplitudeControl();
    const JavaObject effect =
        withAmplitudes
            ? _vibrationEffectClass.CallStaticObject("createWaveform", {std::move(timings), levels, repeat})
            : _vibrationEffectClass.CallStaticObject("createWaveform", {std::move(timings), repeat});
    Play(effect);
    Trace(logLevel::Info, "Vibrate: pattern of {0}, amplitudes {1}, repeat {2}", pattern.size(),
          withAmplitudes, repeat);
}

void VibratorAndroid::VibratePredefined(int effectId, bool cancel) {
    // ReadyToVibrate has to be evaluated first: it may perform the binding that sets the API
    // level.
    if (!ReadyToVibrate() || _apiLevel < PredefinedApiLevel) {
        return;
    }
    if (cancel) {
        Cancel();
    }
    const JavaObject effect = _vibrationEffectClass.CallStaticObject("createPredefined", {effectId});
    Play(effect);
    Trace(logLevel::Info, "VibratePredefined: effect {0}", effectId);
}

std::vector<std::int64_t> VibratorAndroid::ParsePattern(std::optional<std::string_view> pattern) {
    if (!pattern) {
        return {};
    }
    // Like a split of the trimmed text at every ",": an empty text is one empty part, which reads 0.
    const std::string_view text = Trim(*pattern);
    std::vector<std::int64_t> timings;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // For the last part comma is npos, and substr cuts the oversized count at the end of the
        // text. A trailing comma adds an empty part, so "0,50," gives {0, 50, 0}.
        timings.push_back(ReadTiming(Trim(text.substr(start, comma - start))));
        if (comma == std::string_view::npos) {
            return timings;
        }
        start = comma + 1;
    }
}

bool VibratorAndroid::HasVibrator() const {
    return _vibrator && _vibrator.CallBool("hasVibrator");
}

bool VibratorAndroid::HasAmplitudeControl() const {
    // The level is tested before the call because the service's hasAmplitudeControl method exists
    // only from API level 26.
    return HasVibrator() && _apiLevel >= EffectApiLevel && _vibrator.CallBool("hasAmplitudeControl");
}

// Neither binds the service nor checks the permission flag, so a running vibration can still be
// stopped after vibration is disallowed.
void VibratorAndroid::Cancel() {
    if (_vibrator) {
        _vibrator.Call("cancel");
    }
}

bool VibratorAndroid::ReadyToVibrate() {
    // Checked before Initialize, so a disallowed vibration makes no bridge calls.
    if (!_vibrationAllowed) {
        return false;
    }
    Initialize();
    if (!_isInitialized || !HasVibrator()) {
        Trace(logLevel::Warning, "Vibrate: no vibrator");
        return false;
    }
    return true;
}

// Needs no null check: its callers have passed ReadyToVibrate, which requires a bound service.
void VibratorAndroid::Play(const JavaObject& effect) {
    _vibrator.Call("vibrate", {effect});
}

}  // namespace Script::Utils::Vibration::Impl
