/*
 * Imitates the part of Android's Java runtime that vibration needs, with Java-style exceptions. A
 * handle is only an id into a table of live objects; the shared state behind State() holds that
 * table, the device settings and the call log. An instance call resolves its handle, is logged by
 * Record, and then goes to the function that plays the object's class, which matches method name
 * and argument types. Effects are made by a static call on the effect class and then passed to
 * vibrate. Settings apply from the next call on, so tests can change them midway.
 */
#include "engine/sdk/JavaBridge.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace engine::sdk {

// NewObject wraps a fresh id through this. An id must be adopted by one handle only, because that
// handle's destructor removes the object from the live table.
struct JavaHandleAccess {
    static JavaObject Adopt(int id) { return JavaObject(id); }
};

namespace {

constexpr std::string_view VersionClass = "android.os.Build$VERSION";
constexpr std::string_view EffectClass = "android.os.VibrationEffect";
constexpr std::string_view ActivityClass = "android.app.Activity";
constexpr std::string_view VibratorClass = "android.os.Vibrator";
// The vibration-effect class and the effect overload of "vibrate" came with this API level.
constexpr int EffectApiLevel = 26;
constexpr int MaxAmplitude = 255;
constexpr int DefaultAmplitude = -1;

enum class ObjectKind { Class, Activity, Vibrator, Effect };

struct ObjectRecord {
    ObjectKind kind;
    std::string className;
    std::string description;
};

struct BridgeState {
    // By class name, then field name.
    std::map<std::string, std::map<std::string, int, std::less<>>, std::less<>> statics;
    bool activityPresent = true;
    bool vibratorServicePresent = true;
    bool hasVibrator = true;
    bool hasAmplitudeControl = true;
    // Member names that throw when recorded, whatever class they are called on.
    std::set<std::string, std::less<>> throwing;
    std::vector<JavaBridge::CallRecord> calls;
    // Keyed by handle id. An entry exists from NewObject until its handle is destroyed or Reset
    // runs.
    std::unordered_map<int, ObjectRecord> live;

    // Starts as a device at API level 30 with an activity, a vibrator and amplitude control, so
    // the effect class is available by default.
    BridgeState() {
        statics[std::string(VersionClass)] = {{"SDK_INT", 30}};
        statics[std::string(EffectClass)] = {{"DEFAULT_AMPLITUDE", DefaultAmplitude},
                                             {"EFFECT_CLICK", 0},
                                             {"EFFECT_DOUBLE_CLICK", 1},
                                             {"EFFECT_TICK", 2},
                                             {"EFFECT_HEAVY_CLICK", 5}};
    }
};

// Never destroyed: a handle kept in some static (the game's vibrator lives for the process) may be
// released after every other static is gone.
BridgeState& State() {
    static BridgeState* const state = new BridgeState();
    return *state;
}

// Ids are never reused, not even across Reset, so a handle from before a Reset cannot release a newer
// object.
int NextId() {
    // The first id is 1, leaving 0 free to mean a null handle.
    static int next = 0;
    return ++next;
}

int StaticInt(std::string_view className, std::string_view field) {
    const auto& statics = State().statics;
    const auto ofClass = statics.find(className);
    if (ofClass != statics.end()) {
        const auto found = ofClass->second.find(field);
        if (found != ofClass->second.end()) {
            return found->second;
        }
    }
    throw JavaException("java.lang.NoSuchFieldError", fmt::format("{}.{}", className, field));
}

bool ClassExists(std::string_view className) {
    // The effect class keeps its statics at every API level, so its presence depends on SDK_INT
    // instead: at 25 it is missing, at 26 it exists. Other classes exist once they have an entry
    // in statics, which SetStaticInt can add.
    if (className == EffectClass) {
        return StaticInt(VersionClass, "SDK_INT") >= EffectApiLevel;
    }
    return State().statics.contains(className);
}

// Arguments are turned into text right away, so a record stays readable after the objects passed
// are released. The record is stored before the throw, so a call steered to fail still shows up in
// Calls().
JavaBridge::CallRecord Record(JavaBridge::CallKind kind, std::string_view target, std::string_view member,
                              JavaArgs args) {
    JavaBridge::CallRecord record{kind, std::string(target), std::string(member), {}};
    for (const JavaArg& arg : args) {
        record.args.push_back(arg.ToString());
    }
    State().calls.push_back(record);
    if (State().throwing.contains(member)) {
        throw JavaException("java.lang.RuntimeException", fmt::format("{} failed on this device", member));
    }
    return record;
}

template <typename T>
bool Is(const JavaArg& arg) {
    return std::holds_alternative<T>(arg.Value());
}

// True when the arguments have exactly these Java types, in this order.
template <typename... T>
bool Signature(JavaArgs args) {
    if (args.size() != sizeof...(T)) {
        return false;
    }
    const JavaArg* arg = args.begin();
    // The fold goes left to right and stops at the first mismatch, which keeps each type paired
    // with its own argument.
    return (Is<T>(*arg++) && ...);
}

// Relies on Signature having accepted the arguments first, which settles both the index and the
// type.
template <typename T>
const T& Get(JavaArgs args, std::size_t index) {
    return std::get<T>(args.begin()[index].Value());
}

[[noreturn]] void NoSuchMethod(std::string_view className, std::string_view method, JavaArgs args) {
    std::string types;
    for (const JavaArg& arg : args) {
        types += types.empty() ? "" : ", ";
        types += arg.ToString();
    }
    throw JavaException("java.lang.NoSuchMethodError", fmt::format("{}.{}({})", className, method, types));
}

[[noreturn]] void IllegalArgument(std::string message) {
    throw JavaException("java.lang.IllegalArgumentException", message);
}

// One-shot effects pass 1 as the lowest value and waveforms pass 0, so 0 is refused for the first
// and accepted for the second. DefaultAmplitude passes in both.
bool ValidAmplitude(int amplitude, int lowest) {
    return amplitude == DefaultAmplitude || (amplitude >= lowest && amplitude <= MaxAmplitude);
}

void CheckRepeat(int repeat, std::size_t length) {
    // For 4 timings, -1 to 3 pass: -1 means no repeat and the others are the index to repeat from.
    // The cast keeps the comparison signed; as an unsigned value, -1 would look larger than the
    // length.
    if (repeat < -1 || repeat >= static_cast<int>(length)) {
        throw JavaException("java.lang.ArrayIndexOutOfBoundsException",
                            fmt::format("repeat index {} for {} timings", repeat, length));
    }
}

// Null amplitudes stand for the overload without them. A bad repeat index raises
// IllegalArgumentException here, whereas CheckRepeat, used for the plain vibrate pattern, raises
// ArrayIndexOutOfBoundsException.
void CheckWaveform(const std::vector<std::int64_t>& timings, const std::vector<std::int32_t>* amplitudes,
                   int repeat) {
    // {0, 50} passes; {}, {0, 0} and {10, -1} are refused.
    if (timings.empty() || std::any_of(timings.begin(), timings.end(), [](auto t) { return t < 0; }) ||
        std::all_of(timings.begin(), timings.end(), [](auto t) { return t == 0; })) {
        IllegalArgument("timings must be non-negative with at least one non-zero entry");
    }
    if (amplitudes != nullptr) {
        if (amplitudes->size() != timings.size()) {
            IllegalArgument("timings and amplitudes must have the same length");
        }
        if (!std::all_of(amplitudes->begin(), amplitudes->end(),
                         [](int a) { return ValidAmplitude(a, 0); })) {
            IllegalArgument("amplitudes must be 0..255 or DEFAULT_AMPLITUDE");
        }
    }
    if (repeat < -1 || repeat >= static_cast<int>(timings.size())) {
        IllegalArgument(fmt::format("repeat index {} out of range", repeat));
    }
}

// What an instance call gives back: nothing, a boolean, or an object (possibly null).
using CallResult = std::variant<std::monostate, bool, JavaObject>;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// JavaArg

std::string JavaArg::ToString() const {
    struct Visitor {
        std::string operator()(std::int32_t value) const { return std::to_string(value); }
        std::string operator()(std::int64_t value) const { return std::to_string(value); }
        std::string operator()(const std::string& value) const { return "\"" + value + "\""; }
        std::string operator()(const std::vector<std::int64_t>& values) const {
            return fmt::format("[{}]", fmt::join(values, ", "));
        }
        std::string operator()(const std::vector<std::int32_t>& values) const {
            return fmt::format("[{}]", fmt::join(values, ", "));
        }
        std::string operator()(const JavaObject* object) const {
            return object == nullptr || object->IsNull() ? "null" : object->Description();
        }
    };
    return std::visit(Visitor{}, _value);
}

// ---------------------------------------------------------------------------------------------------
// JavaObject

namespace {

JavaObject NewObject(ObjectKind kind, std::string_view className, std::string description);

// Turns a handle id into its record, telling a null handle (0) from one whose entry is gone, for
// instance after a Reset. Callers run it before Record, so calls on such handles throw without
// being logged.
const ObjectRecord& Resolve(int id, std::string_view member) {
    if (id == 0) {
        throw JavaException("java.lang.NullPointerException",
                            fmt::format("{} invoked on a null object reference", member));
    }
    const auto found = State().live.find(id);
    if (found == State().live.end()) {
        throw JavaException("java.lang.IllegalStateException",
                            fmt::format("{} invoked on a released reference", member));
    }
    return found->second;
}

CallResult InvokeActivity(std::string_view method, JavaArgs args) {
    if (method == "getSystemService" && Signature<std::string>(args)) {
        // Only the vibrator service is known. Another name, or a vibrator service switched off,
        // gives a null object instead of an exception, so the caller has to test for null.
        if (Get<std::string>(args, 0) != "vibrator" || !State().vibratorServicePresent) {
            return JavaObject{};
        }
        return NewObject(ObjectKind::Vibrator, VibratorClass, std::string(VibratorClass));
    }
    NoSuchMethod(ActivityClass, method, args);
}

// A method that does not fit the arguments or the API level drops through to NoSuchMethod at the
// end. Vibrating leaves no trace beyond the call log: the arguments are checked and nothing is
// returned.
CallResult InvokeVibrator(std::string_view method, JavaArgs args) {
    const int apiLevel = JavaBridge::ApiLevel();
    if (method == "hasVibrator" && args.size() == 0) {
        return State().hasVibrator;
    }
    if (method == "hasAmplitudeControl" && args.size() == 0 && apiLevel >= EffectApiLevel) {
        return State().hasAmplitudeControl;
    }
    if (method == "cancel" && args.size() == 0) {
        return std::monostate{};
    }
    if (method == "vibrate") {
        if (Signature<std::int64_t>(args)) {
            return std::monostate{};
        }
        if (Signature<std::vector<std::int64_t>, std::int32_t>(args)) {
            CheckRepeat(Get<std::int32_t>(args, 1), Get<std::vector<std::int64_t>>(args, 0).size());
            return std::monostate{};
        }
        if (Signature<const JavaObject*>(args) && apiLevel >= EffectApiLevel) {
            const JavaObject* effect = Get<const JavaObject*>(args, 0);
            if (effect == nullptr || effect->IsNull()) {
                throw JavaException("java.lang.NullPointerException", "vibrate with a null effect");
            }
            if (effect->ClassName() != EffectClass) {
                NoSuchMethod(VibratorClass, method, args);
            }
            return std::monostate{};
        }
    }
    NoSuchMethod(VibratorClass, method, args);
}

// The description repeats the factory call: createWaveform with timings {0, 50} and repeat -1
// becomes "createWaveform([0, 50], -1)". The log shows this text when the effect is passed to
// vibrate.
JavaObject NewEffect(std::string_view method, JavaArgs args) {
    std::string description(method);
    description += "(";
    bool first = true;
    for (const JavaArg& arg : args) {
        description += first ? "" : ", ";
        description += arg.ToString();
        first = false;
    }
    description += ")";
    return NewObject(ObjectKind::Effect, EffectClass, std::move(description));
}

// Timings and amplitudes are checked here, at creation, so vibrate takes an effect without looking
// at them again.
JavaObject InvokeEffectFactory(std::string_view method, JavaArgs args) {
    using Timings = std::vector<std::int64_t>;
    if (method == "createOneShot" && Signature<std::int64_t, std::int32_t>(args)) {
        if (Get<std::int64_t>(args, 0) <= 0) {
            IllegalArgument("timing must be positive");
        }
        if (!ValidAmplitude(Get<std::int32_t>(args, 1), 1)) {
            IllegalArgument("amplitude must either be DEFAULT_AMPLITUDE or between 1 and 255 inclusive");
        }
        return NewEffect(method, args);
    }
    if (method == "createWaveform" && Signature<Timings, std::int32_t>(args)) {
        CheckWaveform(Get<Timings>(args, 0), nullptr, Get<std::int32_t>(args, 1));
        return NewEffect(method, args);
    }
    if (method == "createWaveform" && Signature<Timings, std::vector<std::int32_t>, std::int32_t>(args)) {
        CheckWaveform(Get<Timings>(args, 0), &Get<std::vector<std::int32_t>>(args, 1),
                      Get<std::int32_t>(args, 2));
        return NewEffect(method, args);
    }
    if (method == "createPredefined" && Signature<std::int32_t>(args)) {
        return NewEffect(method, args);
    }
    NoSuchMethod(EffectClass, method, args);
}

JavaObject NewObject(ObjectKind kind, std::string_view className, std::string description) {
    const int id = NextId();
    State().live.emplace(id, ObjectRecord{kind, std::string(className), std::move(description)});
    return JavaHandleAccess::Adopt(id);
}

}  // namespace

JavaObject::~JavaObject() {
    if (_id != 0) {
        // After a Reset the id is no longer in the table and the erase does nothing.
        State().live.erase(_id);
    }
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        // Moves the old handle into a temporary whose destructor releases it when the block ends;
        // overwriting _id alone would leave its object in the live table.
        JavaObject released(std::move(*this));
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

std::string JavaObject::ClassName() const {
    const auto found = State().live.find(_id);
    return found == State().live.end() ? std::string() : found->second.className;
}

std::string JavaObject::Description() const {
    if (_id == 0) {
        return "null";
    }
    const auto found = State().live.find(_id);
    return found == State().live.end() ? "released" : found->second.description;
}

namespace {

// Logs the call before dispatching it, so a call that the object answers with an exception is
// still in the log. Classes and effects have no instance methods here and end in
// NoSuchMethodError.
CallResult Invoke(int id, std::string_view method, JavaArgs args) {
    const ObjectRecord& object = Resolve(id, method);
    const std::string className = object.className;
    const ObjectKind kind = object.kind;
    Record(JavaBridge::CallKind::Call, className, method, args);
    switch (kind) {
        case ObjectKind::Activity:
            return InvokeActivity(method, args);
        case ObjectKind::Vibrator:
            return InvokeVibrator(method, args);
        case ObjectKind::Class:
        case ObjectKind::Effect:
            break;
    }
    NoSuchMethod(className, method, args);
}

}  // namespace

// The result is dropped, so an object returned by the method is released at once.
void JavaObject::Call(std::string_view method, JavaArgs args) const {
    Invoke(_id, method, args);
}

bool JavaObject::CallBool(std::string_view method, JavaArgs args) const {
    CallResult result = Invoke(_id, method, args);
    // A method with another result type is treated as missing, as when CallBool is used for
    // cancel. By then the call has run and been logged.
    if (!std::holds_alternative<bool>(result)) {
        NoSuchMethod(ClassName(), method, args);
    }
    return std::get<bool>(result);
}

JavaObject JavaObject::CallObject(std::string_view method, JavaArgs args) const {
    CallResult result = Invoke(_id, method, args);
    if (!std::holds_alternative<JavaObject>(result)) {
        NoSuchMethod(ClassName(), method, args);
    }
    return std::move(std::get<JavaObject>(result));
}

int JavaObject::GetStaticInt(std::string_view field) const {
    const ObjectRecord& object = Resolve(_id, field);
    const std::string className = object.className;
    // Logged before the kind check, so a read through an instance is recorded even though it then
    // throws.
    Record(JavaBridge::CallKind::GetStatic, className, field, {});
    if (object.kind != ObjectKind::Class) {
        throw JavaException("java.lang.IllegalArgumentException",
                            fmt::format("{} read on an instance, not a class", field));
    }
    return StaticInt(className, field);
}

JavaObject JavaObject::CallStaticObject(std::string_view method, JavaArgs args) const {
    const ObjectRecord& object = Resolve(_id, method);
    const std::string className = object.className;
    const ObjectKind kind = object.kind;
    Record(JavaBridge::CallKind::CallStatic, className, method, args);
    if (kind == ObjectKind::Class && className == EffectClass) {
        return InvokeEffectFactory(method, args);
    }
    NoSuchMethod(className, method, args);
}

// ---------------------------------------------------------------------------------------------------
// JavaBridge

JavaObject JavaBridge::FindClass(std::string_view className) {
    // The call is logged under the function's own name, so ThrowOn("FindClass") makes it fail;
    // CurrentActivity works the same way.
    Record(CallKind::FindClass, className, "FindClass", {});
    if (!ClassExists(className)) {
        throw JavaException("java.lang.ClassNotFoundException", std::string(className));
    }
    return NewObject(ObjectKind::Class, className, std::string(className));
}

JavaObject JavaBridge::CurrentActivity() {
    Record(CallKind::CurrentActivity, "", "CurrentActivity", {});
    if (!State().activityPresent) {
        return {};
    }
    return NewObject(ObjectKind::Activity, ActivityClass, std::string(ActivityClass));
}

void JavaBridge::SetApiLevel(int apiLevel) {
    SetStaticInt(std::string(VersionClass), "SDK_INT", apiLevel);
}

int JavaBridge::ApiLevel() {
    return StaticInt(VersionClass, "SDK_INT");
}

void JavaBridge::SetStaticInt(std::string className, std::string field, int value) {
    // Creates the class or field if it is new, and a class added this way can then be found by
    // FindClass.
    State().statics[std::move(className)][std::move(field)] = value;
}

void JavaBridge::SetActivityPresent(bool present) {
    State().activityPresent = present;
}

void JavaBridge::SetVibratorServicePresent(bool present) {
    State().vibratorServicePresent = present;
}

void JavaBridge::SetHasVibrator(bool hasVibrator) {
    State().hasVibrator = hasVibrator;
}

void JavaBridge::SetHasAmplitudeControl(bool hasAmplitudeControl) {
    State().hasAmplitudeControl = hasAmplitudeControl;
}

void JavaBridge::ThrowOn(std::string member) {
    // The match is by exact member name and lasts until StopThrowing or Reset.
    State().throwing.insert(std::move(member));
}

void JavaBridge::StopThrowing(std::string_view member) {
    const auto found = State().throwing.find(member);
    if (found != State().throwing.end()) {
        State().throwing.erase(found);
    }
}

const std::vector<JavaBridge::CallRecord>& JavaBridge::Calls() {
    // This is the live log: later calls extend it and ClearCalls empties it, so copy what must be
    // kept.
    return State().calls;
}

std::vector<JavaBridge::CallRecord> JavaBridge::CallsOf(std::string_view member) {
    std::vector<CallRecord> calls;
    for (const CallRecord& call : State().calls) {
        if (call.member == member) {
            calls.push_back(call);
        }
    }
    return calls;
}

int JavaBridge::LiveHandles() {
    return static_cast<int>(State().live.size());
}

void JavaBridge::ClearCalls() {
    State().calls.clear();
}

void JavaBridge::Reset() {
    // Handles from before this stay valid to destroy but resolve as released, and LiveHandles
    // drops to 0. The id counter lies outside the state and keeps counting.
    State() = BridgeState{};
}

}  // namespace engine::sdk
