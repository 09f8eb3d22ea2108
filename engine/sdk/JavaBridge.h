#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A stand-in for the engine's bridge into Android's Java runtime, as far as the game's vibrator needs
// it: static int fields of system classes, the player's current activity, the activity's system
// services, the vibrator service and the vibration-effect factories. No Java runs: the bridge models a
// device that a test sets up (API level, activity present or not, a vibrator with or without amplitude
// control), records every call it is asked, in order, and can be told to make a named call throw, as a
// broken device or ROM does.
//
// Every object the bridge hands out is a JavaObject handle holding one reference; the reference goes
// back when the handle is destroyed. LiveHandles() counts references still held, so a test can prove
// that every temporary was given back, also on the path where a call threw. Main thread only.
namespace engine::sdk {

// What a Java call raised, carried across the bridge. `JavaClass()` is the Java exception's class
// ("java.lang.NoSuchFieldError", ...).
class JavaException : public std::runtime_error {
  public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), _javaClass(std::move(javaClass)) {}

    const std::string& JavaClass() const { return _javaClass; }

  private:
    std::string _javaClass;
};

class JavaObject;
// How the bridge makes handles; nothing outside the bridge can.
struct JavaHandleAccess;

// One argument of a bridge call, of the exact Java type it stands for: int, long (milliseconds),
// String, long[], int[] or an object. Other C++ types do not compile, so a long parameter never gets an
// int by accident. An object argument refers to the caller's handle for the length of the call.
class JavaArg {
  public:
    using Variant = std::variant<std::int32_t, std::int64_t, std::string, std::vector<std::int64_t>,
                                 std::vector<std::int32_t>, const JavaObject*>;

    JavaArg(std::int32_t value) : _value(value) {}
    JavaArg(std::int64_t value) : _value(value) {}
    JavaArg(std::string value) : _value(std::move(value)) {}
    JavaArg(const char* value) : _value(std::string(value)) {}
    JavaArg(std::vector<std::int64_t> values) : _value(std::move(values)) {}
    JavaArg(std::vector<std::int32_t> values) : _value(std::move(values)) {}
    JavaArg(const JavaObject& object) : _value(&object) {}
    template <typename T>
    JavaArg(T) = delete;

    const Variant& Value() const { return _value; }
    // As the call record shows it: numbers as written, arrays as "[a, b]", strings quoted, an object by
    // its description, a null object as "null".
    std::string ToString() const;

  private:
    Variant _value;
};

using JavaArgs = std::initializer_list<JavaArg>;

// A reference to a Java object or class. Move-only; the reference is released when the handle is
// destroyed or assigned over. A default handle is Java's null.
class JavaObject {
  public:
    JavaObject() = default;
    ~JavaObject();
    JavaObject(JavaObject&& other) noexcept : _id(std::exchange(other._id, 0)) {}
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    bool IsNull() const { return _id == 0; }
    explicit operator bool() const { return !IsNull(); }

    // The Java class of the object ("android.os.Vibrator"); for a class handle, that class.
    std::string ClassName() const;
    // How calls record this object: its class, and for an effect the factory call that made it.
    std::string Description() const;

    // Instance calls. An unknown method throws JavaException ("java.lang.NoSuchMethodError"); a call
    // on a null handle throws ("java.lang.NullPointerException"), as it would on the device.
    void Call(std::string_view method, JavaArgs args = {}) const;
    bool CallBool(std::string_view method, JavaArgs args = {}) const;
    JavaObject CallObject(std::string_view method, JavaArgs args = {}) const;

    // Class calls, on a handle from JavaBridge::FindClass.
    int GetStaticInt(std::string_view field) const;
    JavaObject CallStaticObject(std::string_view method, JavaArgs args = {}) const;

  private:
    friend struct JavaHandleAccess;
    explicit JavaObject(int id) : _id(id) {}

    int _id = 0;
};

class JavaBridge {
  public:
    enum class CallKind { FindClass, CurrentActivity, GetStatic, CallStatic, Call };

    // One request the bridge was asked, also when it threw. `target` is the class name (for an instance
    // call, the object's class); `member` the field or method; arguments as JavaArg::ToString shows them.
    struct CallRecord {
        CallKind kind;
        std::string target;
        std::string member;
        std::vector<std::string> args;

        friend bool operator==(const CallRecord&, const CallRecord&) = default;
    };

    JavaBridge() = delete;

    // A class by its binary name. Known: "android.os.Build$VERSION", "android.os.VibrationEffect" (from
    // API level 26), and any class a test gave a static int. Others throw
    // "java.lang.ClassNotFoundException".
    static JavaObject FindClass(std::string_view className);
    // The activity the player runs in; null when there is none (before it is created, after it is gone).
    static JavaObject CurrentActivity();

    // --- Steering the device (tests, the headless run) ---

    // "SDK_INT" of "android.os.Build$VERSION". Default 30.
    static void SetApiLevel(int apiLevel);
    static int ApiLevel();
    // Any static int field, e.g. ("android.os.VibrationEffect", "EFFECT_TICK"). The defaults are the
    // system's own values: DEFAULT_AMPLITUDE -1, EFFECT_CLICK 0, EFFECT_DOUBLE_CLICK 1, EFFECT_TICK 2,
    // EFFECT_HEAVY_CLICK 5.
    static void SetStaticInt(std::string className, std::string field, int value);
    // Default: an activity is present.
    static void SetActivityPresent(bool present);
    // Whether "getSystemService"("vibrator") gives an object at all. Default true.
    static void SetVibratorServicePresent(bool present);
    // What that vibrator answers to "hasVibrator" and "hasAmplitudeControl". Defaults true, true.
    static void SetHasVibrator(bool hasVibrator);
    static void SetHasAmplitudeControl(bool hasAmplitudeControl);
    // Every later call of `member` (a method or static field name, "FindClass" or "CurrentActivity")
    // throws a JavaException, after being recorded, until StopThrowing or Reset.
    static void ThrowOn(std::string member);
    static void StopThrowing(std::string_view member);

    // --- Records ---

    static const std::vector<CallRecord>& Calls();
    // The calls of one member, in order.
    static std::vector<CallRecord> CallsOf(std::string_view member);
    // References handed out and not yet released.
    static int LiveHandles();
    // Forgets the recorded calls; the device and the handles held stay as they are.
    static void ClearCalls();

    // Back to the default device, no records. Handles still held from before are forgotten: releasing
    // them later is harmless and does not count.
    static void Reset();
};

}  // namespace engine::sdk
