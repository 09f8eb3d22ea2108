#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/sdk/Handheld.h"
#include "engine/sdk/JavaBridge.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/services/vibration/Vibration.h"
#include "game/services/vibration/VibratorAndroid.h"
#include "game/services/vibration/VibratorDummy.h"
#include "game/services/vibration/VibratorIos.h"

namespace {

using engine::Application;
using engine::LogLevel;
using engine::RuntimePlatform;
using engine::sdk::Handheld;
using engine::sdk::JavaBridge;
using engine::sdk::JavaException;
using Script::Utils::Vibration::Vibration;
using Script::Utils::Vibration::Impl::VibratorAndroid;
using Script::Utils::Vibration::Impl::VibratorDummy;
using Script::Utils::Vibration::Impl::VibratorIos;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Args = std::vector<std::string>;

constexpr const char* EffectClass = "android.os.VibrationEffect";

class VibrationTest : public ::testing::Test {
  protected:
    VibrationTest() { FreshDevice(); }
    ~VibrationTest() override {
        // The stored vibrator goes first, because it may hold bridge handles that must be given
        // back before the bridge is reset.
        Vibration::Vibrator.reset();
        FreshDevice();
    }

    // A new Android phone with the system's defaults (API level 30, vibrator with amplitude control), and
    // predefined-effect ids not read yet. Loops over cases call it between cases.
    static void FreshDevice() {
        JavaBridge::Reset();
        Handheld::Reset();
        Application::SetPlatform(RuntimePlatform::Android);
        // These ids are static members, so one test's values would otherwise be the next test's
        // starting point; 0 stands for not read.
        VibratorAndroid::PredefinedEffect::EFFECT_CLICK = 0;
        VibratorAndroid::PredefinedEffect::EFFECT_DOUBLE_CLICK = 0;
        VibratorAndroid::PredefinedEffect::EFFECT_HEAVY_CLICK = 0;
        VibratorAndroid::PredefinedEffect::EFFECT_TICK = 0;
    }

    // What the vibrator service was asked to play, one entry per "vibrate" call.
    static std::vector<Args> Played() {
        // An effect object appears as the text of the call that made it, such as
        // "createOneShot(50, 1)"; the legacy calls appear as plain arguments.
        std::vector<Args> played;
        for (const auto& call : JavaBridge::CallsOf("vibrate")) {
            played.push_back(call.args);
        }
        return played;
    }

    engine::testing::SteppedRuntime _runtime;
    engine::testing::LogCapture _log;
};

TEST_F(VibrationTest, PopFollowsTheApiLevelAndAmplitudeControl) {
    struct Case {
        int apiLevel;
        bool amplitudeControl;
        int defaultAmplitude;  // the system's DEFAULT_AMPLITUDE
        int tickEffect;        // the system's EFFECT_TICK
        const char* played;
    };
    // A pop lasts 50 ms in each row; only the amplitude varies. In the first row at API level 26
    // the tick id is 0, so the default of -1 is taken and clamped up to 1.
    const Case cases[] = {
        // Before effects existed: the legacy vibrate with the duration only.
        {25, true, -1, 2, "50"},
        // Effects without predefined ids: the tick id is still 0, which plays the default amplitude,
        // the system's DEFAULT_AMPLITUDE clamped to 1..255.
        {26, true, -1, 2, "createOneShot(50, 1)"},
        {27, true, 120, 2, "createOneShot(50, 120)"},
        {28, true, 999, 2, "createOneShot(50, 255)"},
        // From API level 29 the tick effect's id, read from the system, is the amplitude.
        {29, true, 120, 2, "createOneShot(50, 2)"},
        {33, true, 120, 7, "createOneShot(50, 7)"},
        // Without amplitude control the device only plays full strength.
        {26, false, 120, 2, "createOneShot(50, 255)"},
        {30, false, 120, 2, "createOneShot(50, 255)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "API level " << c.apiLevel << ", amplitude control "
                                        << c.amplitudeControl << ", expected " << c.played);
        FreshDevice();
        JavaBridge::SetApiLevel(c.apiLevel);
        JavaBridge::SetHasAmplitudeControl(c.amplitudeControl);
        JavaBridge::SetStaticInt(EffectClass, "DEFAULT_AMPLITUDE", c.defaultAmplitude);
        JavaBridge::SetStaticInt(EffectClass, "EFFECT_TICK", c.tickEffect);

        VibratorAndroid vibrator;
        vibrator.Initialize();
        // Taken after binding, so an effect object the pop forgets to release would raise the
        // count.
        const int boundHandles = JavaBridge::LiveHandles();
        vibrator.VibratePop();

        EXPECT_THAT(Played(), ElementsAre(Args{c.played}));
        EXPECT_EQ(JavaBridge::CallsOf("cancel").size(), 1u);
        EXPECT_EQ(JavaBridge::LiveHandles(), boundHandles);
        EXPECT_EQ(vibrator.GetApiLevel(), c.apiLevel);
        // A pop logs its failures instead of throwing, so an empty error log is what shows that
        // none happened. The log is not cleared between cases, so it covers the earlier ones as
        // well.
        EXPECT_TRUE(_log.Texts(LogLevel::Error).empty());
    }
}

TEST_F(VibrationTest, PopCancelsBeforeItVibrates) {
    VibratorAndroid vibrator;
    // No Initialize here: the pop binds the vibrator itself, and the filter below drops the calls
    // that binding makes.
    vibrator.VibratePop();
    std::vector<std::string> sequence;
    for (const auto& call : JavaBridge::Calls()) {
        if (call.member == "cancel" || call.member == "vibrate" || call.member == "createOneShot") {
            sequence.push_back(call.member);
        }
    }
    // Cancelling first stops whatever still plays without touching the new effect; the other way
    // round would silence the pop just started.
    EXPECT_THAT(sequence, ElementsAre("cancel", "createOneShot", "vibrate"));
}

TEST_F(VibrationTest, OneShotAmplitudeIsMappedOntoWhatTheDeviceAccepts) {
    JavaBridge::SetStaticInt(EffectClass, "DEFAULT_AMPLITUDE", 100);
    VibratorAndroid vibrator;
    vibrator.Initialize();
    EXPECT_EQ(vibrator.GetDefaultAmplitude(), 100);

    // Negative requests mean full strength, so -5 and -1 play 255; 0 stands for the system
    // default, here 100; 300 is clamped to 255.
    const struct {
        int requested;
        const char* played;
    } cases[] = {
        {-5, "createOneShot(80, 255)"}, {-1, "createOneShot(80, 255)"},  {0, "createOneShot(80, 100)"},
        {1, "createOneShot(80, 1)"},    {200, "createOneShot(80, 200)"}, {300, "createOneShot(80, 255)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        // Drops the recorded calls but not the binding, so one vibrator serves the whole table.
        JavaBridge::ClearCalls();
        vibrator.Vibrate(80, c.requested, false);
        EXPECT_THAT(Played(), ElementsAre(Args{c.played}));
        EXPECT_TRUE(JavaBridge::CallsOf("cancel").empty());
    }
}

TEST_F(VibrationTest, WithoutAVibratorOrAnActivityNothingVibrates) {
    const struct {
        const char* what;
        bool activity;
        bool service;
        bool hasVibrator;
    } cases[] = {
        {"no activity", false, true, true},
        {"no vibrator service", true, false, true},
        {"a vibrator service without a vibrator", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDevice();
        JavaBridge::SetActivityPresent(c.activity);
        JavaBridge::SetVibratorServicePresent(c.service);
        JavaBridge::SetHasVibrator(c.hasVibrator);
        {
            // The inner scope destroys the vibrator before the handle count below, which must then
            // be back at 0.
            VibratorAndroid vibrator;
            vibrator.Initialize();
            vibrator.VibratePop();
            vibrator.Vibrate(100, 50, true);
            const std::vector<std::int64_t> pattern = {0, 100};
            vibrator.Vibrate(pattern, {}, -1, true);
            vibrator.VibratePredefined(0, true);

            EXPECT_FALSE(vibrator.HasVibrator());
            EXPECT_FALSE(vibrator.HasAmplitudeControl());
            EXPECT_TRUE(Played().empty());
            // Even the cancel is left out, although each call asks for one.
            EXPECT_TRUE(JavaBridge::CallsOf("cancel").empty());
            // The binding counts as made, so it is not tried again at each vibration.
            EXPECT_EQ(JavaBridge::CallsOf("CurrentActivity").size(), 1u);
        }
        EXPECT_EQ(JavaBridge::LiveHandles(), 0);
        EXPECT_TRUE(_log.Lines().empty());
    }
}

TEST_F(VibrationTest, EachPlatformGetsItsVibrator) {
    enum class Kind { Android, Ios, Dummy };
    const struct {
        RuntimePlatform platform;
        Kind kind;
        bool allowedAtStart;
        int bridgeVibrations;
        int handheldVibrations;
    } cases[] = {
        {RuntimePlatform::Android, Kind::Android, true, 1, 0},
        {RuntimePlatform::IPhonePlayer, Kind::Ios, true, 0, 1},
        {RuntimePlatform::WindowsPlayer, Kind::Dummy, false, 0, 0},
        {RuntimePlatform::WindowsEditor, Kind::Dummy, false, 0, 0},
        {RuntimePlatform::OSXPlayer, Kind::Dummy, false, 0, 0},
        {RuntimePlatform::OSXEditor, Kind::Dummy, false, 0, 0},
        {RuntimePlatform::LinuxPlayer, Kind::Dummy, false, 0, 0},
        {RuntimePlatform::LinuxEditor, Kind::Dummy, false, 0, 0},
        {RuntimePlatform::Other, Kind::Dummy, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::PlatformName(c.platform));
        FreshDevice();
        Application::SetPlatform(c.platform);
        // Cleared so that the checks below cannot pass on the vibrator of the case before.
        Vibration::Vibrator.reset();

        Vibration::Initialize();
        ASSERT_NE(Vibration::Vibrator, nullptr);
        auto* const vibrator = Vibration::Vibrator.get();
        EXPECT_EQ(dynamic_cast<VibratorAndroid*>(vibrator) != nullptr, c.kind == Kind::Android);
        EXPECT_EQ(dynamic_cast<VibratorIos*>(vibrator) != nullptr, c.kind == Kind::Ios);
        EXPECT_EQ(dynamic_cast<VibratorDummy*>(vibrator) != nullptr, c.kind == Kind::Dummy);
        EXPECT_EQ(vibrator->VibrationAllowed(), c.allowedAtStart);
        // Initialised at start: on Android the service is bound before the first pop.
        EXPECT_EQ(JavaBridge::CallsOf("getSystemService").size(), c.kind == Kind::Android ? 1u : 0u);

        vibrator->VibratePop();
        EXPECT_EQ(static_cast<int>(Played().size()), c.bridgeVibrations);
        EXPECT_EQ(Handheld::VibrateCount(), c.handheldVibrations);
        if (c.kind != Kind::Android) {
            EXPECT_TRUE(JavaBridge::Calls().empty());
        }
    }
}

TEST_F(VibrationTest, AndroidVibratorOffAndroidNeverTouchesTheBridge) {
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    VibratorAndroid vibrator;
    vibrator.Initialize();
    vibrator.VibratePop();
    vibrator.Vibrate(100, -1, true);
    vibrator.VibratePredefined(0, false);

    EXPECT_TRUE(JavaBridge::Calls().empty());
    // The level is read from the system while binding; without a binding it stays at 1.
    EXPECT_EQ(vibrator.GetApiLevel(), 1);
    EXPECT_FALSE(vibrator.HasVibrator());
}

TEST_F(VibrationTest, AVibratorThatIsNotAllowedStaysStill) {
    VibratorAndroid android;
    android.SetVibrationAllowed(false);
    // The vibrator is not bound yet, so these calls would bind it if the permission were checked
    // later than the binding.
    android.VibratePop();
    android.Vibrate(100, -1, true);
    // Not even bound: a disallowed vibrator does not ask the system anything.
    EXPECT_TRUE(JavaBridge::Calls().empty());

    VibratorIos ios;
    // One allowed pop first, so that the count staying at 1 afterwards is due to the permission.
    ios.VibratePop();
    EXPECT_EQ(Handheld::VibrateCount(), 1);
    ios.SetVibrationAllowed(false);
    ios.VibratePop();
    EXPECT_EQ(Handheld::VibrateCount(), 1);
    EXPECT_FALSE(ios.VibrationAllowed());

    VibratorDummy dummy;
    dummy.SetVibrationAllowed(true);
    dummy.VibratePop();
    EXPECT_EQ(Handheld::VibrateCount(), 1);
    EXPECT_TRUE(JavaBridge::Calls().empty());
}

TEST_F(VibrationTest, PatternAmplitudesAreClampedOrDroppedAndTheWaveformFitsTheDevice) {
    // Amplitudes pair up with timings by index, so they are used only if both lists have the same
    // length and the device can vary its strength; otherwise the waveform is made from the timings
    // alone. In the first row 0 and -4 become 1 and 300 becomes 255, so 0 does not stand for the
    // default amplitude here, unlike in a one-shot. The repeat index is passed on unchanged.
    const struct {
        const char* what;
        int apiLevel;
        bool amplitudeControl;
        std::vector<std::int64_t> pattern;
        std::vector<int> amplitudes;
        int repeat;
        const char* played;
    } cases[] = {
        {"amplitudes clamped to 1..255 one by one",
         30,
         true,
         {0, 100, 50, 100, 10},
         {0, 128, 300, -4, 255},
         -1,
         "createWaveform([0, 100, 50, 100, 10], [1, 128, 255, 1, 255], -1)"},
        {"amplitudes of another length dropped",
         30,
         true,
         {0, 100, 50},
         {10, 20},
         1,
         "createWaveform([0, 100, 50], 1)"},
        {"no amplitude control", 30, false, {0, 100}, {10, 20}, 0, "createWaveform([0, 100], 0)"},
        {"no amplitudes", 26, true, {20, 40}, {}, -1, "createWaveform([20, 40], -1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDevice();
        JavaBridge::SetApiLevel(c.apiLevel);
        JavaBridge::SetHasAmplitudeControl(c.amplitudeControl);
        VibratorAndroid vibrator;
        vibrator.Initialize();
        const int boundHandles = JavaBridge::LiveHandles();

        vibrator.Vibrate(c.pattern, c.amplitudes, c.repeat, false);
        EXPECT_THAT(Played(), ElementsAre(Args{c.played}));
        EXPECT_TRUE(JavaBridge::CallsOf("cancel").empty());
        EXPECT_EQ(JavaBridge::LiveHandles(), boundHandles);
    }

    // Before effects existed: the legacy pattern call, amplitudes cannot be given.
    FreshDevice();
    JavaBridge::SetApiLevel(25);
    VibratorAndroid legacy;
    const std::vector<std::int64_t> pattern = {0, 30, 60};
    const std::vector<int> amplitudes = {1, 2, 3};
    // Below API level 26 no effect object is made; the pattern and the repeat index go to vibrate
    // as two arguments. This call also binds the vibrator, which was not initialised.
    legacy.Vibrate(pattern, amplitudes, 2, true);
    EXPECT_THAT(Played(), ElementsAre(Args{"[0, 30, 60]", "2"}));
    EXPECT_EQ(JavaBridge::CallsOf("cancel").size(), 1u);
    EXPECT_TRUE(JavaBridge::CallsOf("createWaveform").empty());
}

TEST_F(VibrationTest, PredefinedEffectsComeFromTheSystemFromApiLevel29) {
    JavaBridge::SetApiLevel(28);
    {
        VibratorAndroid vibrator;
        vibrator.Initialize();
        EXPECT_FALSE(vibrator.IsSupportPredefinedEffect());
        EXPECT_TRUE(vibrator.IsSupportVibrationEffect());
        // Effects exist from level 26 but predefined ones from 29, so at 28 the request is ignored
        // as a whole: no fallback, and no cancel although one is asked for.
        vibrator.VibratePredefined(2, true);
        EXPECT_TRUE(JavaBridge::CallsOf("EFFECT_TICK").empty());
        EXPECT_EQ(VibratorAndroid::PredefinedEffect::EFFECT_TICK, 0);
        EXPECT_TRUE(JavaBridge::CallsOf("cancel").empty());
        EXPECT_TRUE(Played().empty());
    }

    FreshDevice();
    JavaBridge::SetApiLevel(29);
    // Four different values, so an id stored in the wrong field would show.
    JavaBridge::SetStaticInt(EffectClass, "EFFECT_CLICK", 10);
    JavaBridge::SetStaticInt(EffectClass, "EFFECT_DOUBLE_CLICK", 11);
    JavaBridge::SetStaticInt(EffectClass, "EFFECT_HEAVY_CLICK", 15);
    JavaBridge::SetStaticInt(EffectClass, "EFFECT_TICK", 12);
    VibratorAndroid vibrator;
    vibrator.Initialize();
    EXPECT_TRUE(vibrator.IsSupportPredefinedEffect());
    EXPECT_EQ(VibratorAndroid::PredefinedEffect::EFFECT_CLICK, 10);
    EXPECT_EQ(VibratorAndroid::PredefinedEffect::EFFECT_DOUBLE_CLICK, 11);
    EXPECT_EQ(VibratorAndroid::PredefinedEffect::EFFECT_HEAVY_CLICK, 15);
    EXPECT_EQ(VibratorAndroid::PredefinedEffect::EFFECT_TICK, 12);

    const int boundHandles = JavaBridge::LiveHandles();
    vibrator.VibratePredefined(VibratorAndroid::PredefinedEffect::EFFECT_HEAVY_CLICK, true);
    EXPECT_THAT(Played(), ElementsAre(Args{"createPredefined(15)"}));
    EXPECT_EQ(JavaBridge::CallsOf("cancel").size(), 1u);
    EXPECT_EQ(JavaBridge::LiveHandles(), boundHandles);
}

TEST_F(VibrationTest, ParsePatternReadsDecimalTimingsAndZeroesTheRest) {
    // The text is split at commas and each piece gives one timing. Blanks around a piece are
    // dropped, and a piece that is not a whole, non-negative number fitting 64 bits becomes 0
    // rather than being left out. That keeps later timings in place, which matters because a
    // pattern alternates between waiting and vibrating: "5,abc,-3,1.5,,12x" gives 5 and five
    // zeros. A missing text gives no timings, while blank text is one piece and gives one 0.
    const struct {
        std::optional<std::string_view> text;
        std::vector<std::int64_t> timings;
    } cases[] = {
        {std::nullopt, {}},
        {"", {0}},
        {"   ", {0}},
        {"0,50,100", {0, 50, 100}},
        {"  10 , 20\t,\n30  ", {10, 20, 30}},
        {"+7", {7}},
        {"5,abc,-3,1.5,,12x", {5, 0, 0, 0, 0, 0}},
        {"-0, +, -, 9223372036854775807", {0, 0, 0, 9223372036854775807}},
        {"99999999999999999999", {0}},
        {"1 2", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? std::string("\"") + std::string(*c.text) + "\"" : std::string("null"));
        EXPECT_THAT(VibratorAndroid::ParsePattern(c.text), ElementsAreArray(c.timings));
    }
}

// A bridge call that fails mid-way gives every temporary object back, whichever call it was; the
// error reaches the caller of Vibrate, while a pop only logs it so the hit that caused it goes on.
TEST_F(VibrationTest, AFailingBridgeCallReleasesTemporariesAndOnlyThePopSwallowsIt) {
    // The members Vibrate calls on a bound vibrator. hasVibrator and hasAmplitudeControl are among
    // them because they are asked at each vibration, not remembered from the binding.
    const char* const failing[] = {"cancel", "hasVibrator", "hasAmplitudeControl", "createOneShot",
                                   "vibrate"};
    for (const char* member : failing) {
        SCOPED_TRACE(member);
        FreshDevice();
        _log.Clear();
        VibratorAndroid vibrator;
        vibrator.Initialize();
        const int boundHandles = JavaBridge::LiveHandles();
        // Switched on after binding, so the failure falls into the vibration and the handle count
        // already includes what the binding keeps.
        JavaBridge::ThrowOn(member);

        EXPECT_THROW(vibrator.Vibrate(50, 100, true), JavaException);
        EXPECT_EQ(JavaBridge::LiveHandles(), boundHandles);
        EXPECT_TRUE(_log.Texts(LogLevel::Error).empty());

        EXPECT_NO_THROW(vibrator.VibratePop());
        EXPECT_EQ(JavaBridge::LiveHandles(), boundHandles);
        const auto errors = _log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("[VibratorAndroid] VibratePop failed"));
        EXPECT_THAT(errors[0], HasSubstr(member));

        // Once the device behaves again, so does the pop.
        JavaBridge::StopThrowing(member);
        const auto playedBefore = Played().size();
        vibrator.VibratePop();
        EXPECT_EQ(Played().size(), playedBefore + 1);
    }
}

TEST_F(VibrationTest, PatternAndPredefinedFailuresPropagateWithoutLeaks) {
    const std::vector<std::int64_t> pattern = {0, 20};
    const struct {
        const char* member;
        std::function<void(VibratorAndroid&)> call;
    } cases[] = {
        {"createWaveform", [&](VibratorAndroid& v) { v.Vibrate(pattern, {}, -1, false); }},
        {"vibrate",
         [&](VibratorAndroid& v) {
             // Two amplitudes for two timings, so they are kept and the waveform with amplitudes
             // is the one in use when vibrate fails.
             v.Vibrate(pattern, std::vector<int>{5, 5}, -1, false);
         }},
        {"createPredefined", [](VibratorAndroid& v) { v.VibratePredefined(2, false); }},
        // The device's own refusal: a repeat index past the pattern's end.
        {nullptr, [&](VibratorAndroid& v) { v.Vibrate(pattern, {}, 5, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member ? c.member : "repeat past the end");
        FreshDevice();
        VibratorAndroid vibrator;
        vibrator.Initialize();
        const int boundHandles = JavaBridge::LiveHandles();
        if (c.member != nullptr) {
            JavaBridge::ThrowOn(c.member);
        }
        EXPECT_THROW(c.call(vibrator), JavaException);
        // A waveform already made must be released on the way out, as when vibrate fails after
        // createWaveform succeeded.
        EXPECT_EQ(JavaBridge::LiveHandles(), boundHandles);
    }
}

TEST_F(VibrationTest, ABindingThatFailsReleasesTemporariesAndIsTriedAgainAtTheNextVibration) {
    // Once the vibrator service and the effect class are stored, a later failure leaves both in
    // place, hence 2; a failure before that leaves nothing.
    const struct {
        const char* member;
        int keptHandles;  // objects already stored in the vibrator's fields when the call failed
    } cases[] = {
        {"FindClass", 0},         {"SDK_INT", 0},      {"CurrentActivity", 0}, {"getSystemService", 0},
        {"DEFAULT_AMPLITUDE", 2}, {"EFFECT_CLICK", 2}, {"EFFECT_TICK", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        FreshDevice();
        {
            VibratorAndroid vibrator;
            JavaBridge::ThrowOn(c.member);
            // Unlike a missing vibrator, which is remembered, a binding that throws does not count
            // as made.
            EXPECT_THROW(vibrator.Initialize(), JavaException);
            EXPECT_EQ(JavaBridge::LiveHandles(), c.keptHandles);
            // The ids are read together: a failed read leaves all of them unread.
            EXPECT_EQ(VibratorAndroid::PredefinedEffect::EFFECT_CLICK, 0);

            JavaBridge::StopThrowing(c.member);
            // Binds again before playing; the amplitude -1 then plays at full strength, 255.
            vibrator.Vibrate(60, -1, false);
            EXPECT_THAT(Played(), ElementsAre(Args{"createOneShot(60, 255)"}));
            EXPECT_EQ(VibratorAndroid::PredefinedEffect::EFFECT_TICK, 2);
            // Bound now: the vibrator service and the effect class.
            EXPECT_EQ(JavaBridge::LiveHandles(), 2);
        }
        EXPECT_EQ(JavaBridge::LiveHandles(), 0);
    }
}

TEST_F(VibrationTest, ABindingFailureAtStartLeavesTheVibratorStoredForALaterPop) {
    JavaBridge::ThrowOn("getSystemService");
    // The vibrator is stored before it is bound, so the exception leaves it in Vibration::Vibrator
    // and the game can still use it.
    EXPECT_THROW(Vibration::Initialize(), JavaException);
    ASSERT_NE(dynamic_cast<VibratorAndroid*>(Vibration::Vibrator.get()), nullptr);

    JavaBridge::StopThrowing("getSystemService");
    Vibration::Vibrator->VibratePop();
    // A pop would swallow a second failure, so the recorded call is what shows that the binding
    // worked.
    EXPECT_EQ(Played().size(), 1u);
}

}  // namespace
