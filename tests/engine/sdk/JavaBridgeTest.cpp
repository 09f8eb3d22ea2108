/*
 * Checks a simulated Java bridge through which code written for Android's vibrator can run without
 * a device. Handles come from the current activity or a class lookup, calls go through them, and
 * calls are recorded with their arguments as text for later comparison. Refusals surface as
 * exceptions that name a Java class. The API level, the services present, forced throws, the call
 * log and the live-handle count are static state shared by the handles, so the fixture resets it
 * before and after each test.
 */
#include "engine/sdk/JavaBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/Handheld.h"

namespace {

using engine::sdk::Handheld;
using engine::sdk::JavaBridge;
using engine::sdk::JavaException;
using engine::sdk::JavaObject;
using ::testing::ElementsAre;

// The dollar sign is how Java's binary names join a nested class to its outer class.
constexpr const char* Version = "android.os.Build$VERSION";
constexpr const char* Effect = "android.os.VibrationEffect";

class JavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override { JavaBridge::Reset(); }
    void TearDown() override { JavaBridge::Reset(); }

    // The activity handle is released on return, so a caller ends up holding one live reference,
    // the vibrator's.
    static JavaObject Vibrator() {
        const JavaObject activity = JavaBridge::CurrentActivity();
        return activity.CallObject("getSystemService", {"vibrator"});
    }

    // The Java exception class a call raised, or "" when it returned.
    static std::string Raised(const std::function<void()>& call) {
        // Exceptions of other types pass through and fail the test instead of being mistaken for a
        // Java refusal.
        try {
            call();
        } catch (const JavaException& error) {
            return error.JavaClass();
        }
        return "";
    }
};

TEST_F(JavaBridgeTest, StaticIntsAreTheDevicesAndUnknownOnesRaise) {
    EXPECT_EQ(JavaBridge::FindClass(Version).GetStaticInt("SDK_INT"), 30);
    JavaBridge::SetApiLevel(27);
    EXPECT_EQ(JavaBridge::FindClass(Version).GetStaticInt("SDK_INT"), 27);

    const JavaObject effect = JavaBridge::FindClass(Effect);
    EXPECT_EQ(effect.GetStaticInt("DEFAULT_AMPLITUDE"), -1);
    EXPECT_EQ(effect.GetStaticInt("EFFECT_TICK"), 2);
    // The handle was fetched before this change and still reads 9 afterwards, so static values are
    // looked up at each read and not stored in the handle.
    JavaBridge::SetStaticInt(Effect, "EFFECT_TICK", 9);
    EXPECT_EQ(effect.GetStaticInt("EFFECT_TICK"), 9);

    EXPECT_EQ(Raised([&] { effect.GetStaticInt("NO_SUCH_FIELD"); }), "java.lang.NoSuchFieldError");
    EXPECT_EQ(Raised([] { JavaBridge::FindClass("android.os.NoSuchClass"); }),
              "java.lang.ClassNotFoundException");
    // The effect class does not exist on a device older than API level 26.
    JavaBridge::SetApiLevel(25);
    EXPECT_EQ(Raised([] { JavaBridge::FindClass(Effect); }), "java.lang.ClassNotFoundException");
}

TEST_F(JavaBridgeTest, EveryHandleHoldsOneReferenceUntilItGoes) {
    {
        // The inner scope makes the handles run their destructors before the count is compared
        // with zero.
        JavaObject activity = JavaBridge::CurrentActivity();
        EXPECT_EQ(JavaBridge::LiveHandles(), 1);
        JavaObject vibrator = activity.CallObject("getSystemService", {"vibrator"});
        EXPECT_EQ(vibrator.ClassName(), "android.os.Vibrator");
        EXPECT_EQ(JavaBridge::LiveHandles(), 2);

        // A move hands the reference on; assigning over a handle releases what it held.
        JavaObject moved = std::move(vibrator);
        // Reading the moved-from handle is deliberate: a move has to leave it null, or two handles
        // would release the same reference.
        EXPECT_TRUE(vibrator.IsNull());
        EXPECT_EQ(JavaBridge::LiveHandles(), 2);
        // The vibrator's reference goes and the class's arrives: 2 - 1 + 1 = 2.
        moved = JavaBridge::FindClass(Version);
        EXPECT_EQ(JavaBridge::LiveHandles(), 2);
        EXPECT_EQ(moved.ClassName(), Version);

        // Other services, and a device without a vibrator service, give Java's null: no reference.
        EXPECT_TRUE(activity.CallObject("getSystemService", {"audio"}).IsNull());
        // The activity handle taken earlier sees the switch too, since the service lookup consults
        // the shared device state.
        JavaBridge::SetVibratorServicePresent(false);
        EXPECT_TRUE(activity.CallObject("getSystemService", {"vibrator"}).IsNull());
        EXPECT_EQ(JavaBridge::LiveHandles(), 2);
    }
    EXPECT_EQ(JavaBridge::LiveHandles(), 0);

    JavaBridge::SetActivityPresent(false);
    EXPECT_TRUE(JavaBridge::CurrentActivity().IsNull());
    EXPECT_EQ(JavaBridge::LiveHandles(), 0);
}

TEST_F(JavaBridgeTest, CallsAreRecordedWithTheirArgumentsAndEffectsByTheirFactory) {
    const JavaObject vibrator = Vibrator();
    const JavaObject effectClass = JavaBridge::FindClass(Effect);
    {
        // Argument types matter: the duration is a Java long, hence the explicit std::int64_t, and
        // the amplitude a plain int. The effect handle dies with this scope, yet the record below
        // can still describe it because it holds text.
        const JavaObject effect = effectClass.CallStaticObject("createOneShot", {std::int64_t{50}, 128});
        vibrator.Call("vibrate", {effect});
    }
    // The older pattern form takes waits and pulses in turn; the final 1 is the index from which
    // the pattern repeats.
    vibrator.Call("vibrate", {std::vector<std::int64_t>{0, 40, 20}, 1});
    JavaBridge::SetHasAmplitudeControl(false);
    EXPECT_FALSE(vibrator.CallBool("hasAmplitudeControl"));

    using Kind = JavaBridge::CallKind;
    using Record = JavaBridge::CallRecord;
    // An effect is written as the factory call that made it, an array in brackets, and a string in
    // quotes, so text and numbers can't be confused.
    EXPECT_THAT(JavaBridge::CallsOf("vibrate"),
                ElementsAre(Record{Kind::Call, "android.os.Vibrator", "vibrate", {"createOneShot(50, 128)"}},
                            Record{Kind::Call, "android.os.Vibrator", "vibrate", {"[0, 40, 20]", "1"}}));
    EXPECT_THAT(
        JavaBridge::CallsOf("getSystemService"),
        ElementsAre(Record{Kind::Call, "android.app.Activity", "getSystemService", {"\"vibrator\""}}));
    EXPECT_THAT(JavaBridge::CallsOf("createOneShot"),
                ElementsAre(Record{Kind::CallStatic, Effect, "createOneShot", {"50", "128"}}));
    // The two left are vibrator and effectClass; the activity and the effect have been released.
    EXPECT_EQ(JavaBridge::LiveHandles(), 2);
}

TEST_F(JavaBridgeTest, ANamedCallThrowsAfterBeingRecordedUntilToldToStop) {
    const JavaObject vibrator = Vibrator();
    // The throw is tied to the method name, so other calls on the same handle, such as vibrate
    // below, go on working.
    JavaBridge::ThrowOn("cancel");
    EXPECT_EQ(Raised([&] { vibrator.Call("cancel"); }), "java.lang.RuntimeException");
    EXPECT_EQ(Raised([&] { vibrator.Call("vibrate", {std::int64_t{10}}); }), "");
    // The call is logged before it throws, so a failed attempt still counts.
    EXPECT_EQ(JavaBridge::CallsOf("cancel").size(), 1u);

    JavaBridge::ThrowOn("SDK_INT");
    // Field names can be made to throw as well. Looking up the class still succeeds; the exception
    // comes at the read.
    const JavaObject version = JavaBridge::FindClass(Version);
    EXPECT_EQ(Raised([&] { version.GetStaticInt("SDK_INT"); }), "java.lang.RuntimeException");

    JavaBridge::StopThrowing("cancel");
    EXPECT_EQ(Raised([&] { vibrator.Call("cancel"); }), "");
    EXPECT_EQ(JavaBridge::CallsOf("cancel").size(), 2u);
}

// What the device refuses, as Android would: a game fault shows here, not as a silent success.
TEST_F(JavaBridgeTest, CallsTheDeviceWouldRefuseRaise) {
    // Both handles are taken at the default API level, and the cases below capture them by
    // reference, so they must outlive the table.
    const JavaObject vibrator = Vibrator();
    const JavaObject effectClass = JavaBridge::FindClass(Effect);
    using Timings = std::vector<std::int64_t>;
    using Levels = std::vector<std::int32_t>;
    // An empty raised text means that the call has to return normally, which is how the two valid
    // cases share the table.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* raised;
    };
    const std::vector<Case> cases = {
        {"one-shot amplitude 0",
         [&] {
             // A one-shot accepts amplitudes from 1 to 255, or -1 for the device default, so 0 and
             // 256 sit just outside the range.
             effectClass.CallStaticObject("createOneShot", {std::int64_t{50}, 0});
         },
         "java.lang.IllegalArgumentException"},
        {"one-shot amplitude 256",
         [&] {
             effectClass.CallStaticObject("createOneShot", {std::int64_t{50}, 256});
         },
         "java.lang.IllegalArgumentException"},
        {"one-shot of 0 ms",
         [&] {
             effectClass.CallStaticObject("createOneShot", {std::int64_t{0}, 10});
         },
         "java.lang.IllegalArgumentException"},
        {"one-shot with an int duration",
         [&] {
             // Here 50 is an int, and overloads are matched on exact argument types, so no method
             // is found; the value itself would be fine.
             effectClass.CallStaticObject("createOneShot", {50, 10});
         },
         "java.lang.NoSuchMethodError"},
        {"waveform repeat past the end",
         [&] {
             // The repeat value is an index into the timings, or -1 for no repeat. Two timings
             // allow 0 and 1, so 2 is one past the end.
             effectClass.CallStaticObject("createWaveform", {Timings{10, 20}, 2});
         },
         "java.lang.IllegalArgumentException"},
        {"waveform of zeros",
         [&] {
             // Single zeros are allowed in a waveform, but at least one timing must be longer than
             // zero.
             effectClass.CallStaticObject("createWaveform", {Timings{0, 0}, -1});
         },
         "java.lang.IllegalArgumentException"},
        {"waveform amplitudes of another length",
         [&] {
             // Each timing needs its own amplitude; here two timings meet one level.
             effectClass.CallStaticObject("createWaveform", {Timings{10, 20}, Levels{5}, -1});
         },
         "java.lang.IllegalArgumentException"},
        {"legacy pattern repeat past the end",
         [&] {
             // The same mistake as in the waveform case, but the older call reports it with a
             // different exception class.
             vibrator.Call("vibrate", {Timings{10}, 1});
         },
         "java.lang.ArrayIndexOutOfBoundsException"},
        {"vibrate with a null effect", [&] { vibrator.Call("vibrate", {JavaObject{}}); },
         "java.lang.NullPointerException"},
        {"a call on null", [&] { JavaObject{}.Call("cancel"); }, "java.lang.NullPointerException"},
        {"unknown method", [&] { vibrator.Call("vibrateHarder"); }, "java.lang.NoSuchMethodError"},
        {"valid one-shot",
         [&] {
             effectClass.CallStaticObject("createOneShot", {std::int64_t{50}, -1});
         },
         ""},
        {"valid waveform",
         [&] {
             // The edges of what is allowed: a zero timing beside a non-zero one, levels 0 and
             // 255, and a repeat from the last index. Unlike a one-shot, a waveform may use level
             // 0 for a pause.
             effectClass.CallStaticObject("createWaveform", {Timings{0, 20}, Levels{0, 255}, 1});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Raised(c.call), c.raised);
    }

    // The effect overloads are API level 26 and later.
    JavaBridge::SetApiLevel(25);
    // The class handle predates the drop to level 25, so it can still make an effect. That
    // isolates the refusal to the vibrate overload, which is missing at this level.
    const JavaObject effect = effectClass.CallStaticObject("createPredefined", {2});
    EXPECT_EQ(Raised([&] { vibrator.Call("vibrate", {effect}); }), "java.lang.NoSuchMethodError");
    EXPECT_EQ(Raised([&] { vibrator.CallBool("hasAmplitudeControl"); }), "java.lang.NoSuchMethodError");
    // The vibrator, the class and this effect remain; the refused calls and the effects made in
    // the table have left no reference behind.
    EXPECT_EQ(JavaBridge::LiveHandles(), 3);
}

TEST_F(JavaBridgeTest, ResetForgetsOldHandlesWithoutMiscountingNewOnes) {
    // Held by pointer so that the handle can outlive the reset and be destroyed at a chosen moment
    // after it.
    auto old = std::make_unique<JavaObject>(JavaBridge::CurrentActivity());
    // Dirties the forced throws and the activity switch, so the calls after the reset would fail
    // if either survived.
    JavaBridge::ThrowOn("getSystemService");
    JavaBridge::SetActivityPresent(false);
    JavaBridge::Reset();
    EXPECT_EQ(JavaBridge::LiveHandles(), 0);
    EXPECT_TRUE(JavaBridge::Calls().empty());

    const JavaObject activity = JavaBridge::CurrentActivity();
    ASSERT_FALSE(activity.IsNull());
    const JavaObject vibrator = activity.CallObject("getSystemService", {"vibrator"});
    // The old handle's reference was already forgotten by the reset. Releasing it must not take
    // one from the new activity and vibrator, which would leave 1.
    old.reset();
    EXPECT_EQ(JavaBridge::LiveHandles(), 2);
}

TEST(HandheldTest, CountsVibrationsUntilReset) {
    // This test has no fixture, so it clears the shared counter itself.
    Handheld::Reset();
    Handheld::Vibrate();
    Handheld::Vibrate();
    EXPECT_EQ(Handheld::VibrateCount(), 2);
    Handheld::Reset();
    EXPECT_EQ(Handheld::VibrateCount(), 0);
}

}  // namespace
