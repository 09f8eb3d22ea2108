/*
 * Turns client operations and server events into MessagePack maps and back, holding each incoming
 * message to the limits in WireLimits. Decoding runs the bytes through Parse, where BoundedSax
 * checks size and nesting as the document grows; the text under "t" then picks the message type,
 * and the Read helpers check the type and range of its fields. Encoding is the mirror image:
 * std::visit picks the alternative, the Write helpers build the map and Serialise packs it. The
 * two halves share key names and type texts, so a change to one needs the same change in the
 * other. Nothing is kept between calls, and input that breaks a rule ends in WireFormatError, not
 * in a half-filled message.
 */
#include "engine/realtime/net/WireCodec.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/realtime/net/WireLimits.h"

namespace engine::realtime::net {

namespace {

using Json = nlohmann::json;

// Merges several lambdas into one callable by inheriting from each and exposing their call
// operators together, so that std::visit can pick the lambda by the alternative's type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Deduces the lambda types from the braced list, since a lambda's type cannot be written out by
// hand.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A new operation or event needs its wire form below before it may travel.
static_assert(std::variant_size_v<ClientOperation> == 13, "every client operation needs a wire form");
// The encoders stop compiling when an alternative has no lambda, but the decoders are chains of
// text comparisons that no compiler can check. These counts force a look at both. They only count:
// swapping one alternative for another passes here, and its decoding branch must still be changed
// by hand.
static_assert(std::variant_size_v<ServerEvent> == 15, "every server event needs a wire form");
static_assert(std::variant_size_v<RoomMessage> == 4, "every room message needs a wire form");

// Builds the document while refusing, as soon as they start, nesting deeper than the limit, arrays and
// maps longer than it, and the encoding's raw binary and extension types (no message of ours has them).
// The parser stops at the first refusal, so a hostile input never recurses or allocates past the bounds.
class BoundedSax : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    // With false the base parser reports an error through its return value and is_errored()
    // instead of throwing, which is why Parse looks at both.
    explicit BoundedSax(Json& root) : json_sax_dom_parser(root, false) {}

    // The base's methods are not virtual. This one takes effect because sax_parse is a template
    // over the handler's type, so the parser must be given a BoundedSax pointer, not one to the
    // base. Enter comes first, and a refusal skips the base call before it adds anything to the
    // document.
    bool start_object(std::size_t elements) {
        return Enter(elements) && json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        // Depth counts the containers open now, not those seen so far. Without this step a long
        // list of small maps would reach the depth limit although none lies inside another.
        --_depth;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t elements) {
        return Enter(elements) && json_sax_dom_parser::start_array(elements);
    }
    bool end_array() {
        --_depth;
        return json_sax_dom_parser::end_array();
    }
    // A coarse cap for texts in value position. The limit for a single field, MaxTextBytes, is
    // applied later by ReadTextValue; map keys do not pass through here, so ReadPlayerProperties
    // measures its own.
    bool string(std::string& value) {
        return value.size() <= WireLimits::MaxMessageBytes && json_sax_dom_parser::string(value);
    }
    // MessagePack's binary and extension types both arrive here, and returning false ends the
    // parse.
    bool binary(Json::binary_t&) { return false; }

  private:
    // Counts the container that is opening and tells whether it may. The outermost map is depth 1.
    // The deepest message is roomJoined with a vector in a player's properties: document 1, room
    // 2, players 3, player 4, props 5, value pair 6, vector 7. MaxDepth must therefore be at least
    // 7, and a new message that nests deeper needs it raised.
    bool Enter(std::size_t elements) {
        ++_depth;
        return _depth <= WireLimits::MaxDepth &&
               (elements == static_cast<std::size_t>(-1) || elements <= WireLimits::MaxElements);
    }

    // Returns to 0 once the outermost container has closed. After a refusal it stays raised, which
    // does no harm because a BoundedSax serves a single parse.
    std::size_t _depth = 0;
};

// Turns raw bytes into a document whose root is a map within the structural bounds. What the
// fields mean is left to the Read helpers. Library exceptions are rethrown as WireFormatError, so
// a decoder's caller has one type to catch for bad bytes.
Json Parse(std::span<const std::uint8_t> bytes) {
    // Checked before parsing, so an oversized message costs no more than this comparison.
    if (bytes.size() > WireLimits::MaxMessageBytes) {
        throw WireFormatError("message of " + std::to_string(bytes.size()) + " bytes, over the limit");
    }
    if (bytes.empty()) {
        throw WireFormatError("empty message");
    }
    // The handler fills this through a reference while it parses. After a failure it may hold part
    // of a document, so it is returned only when the checks below have passed.
    Json root;
    BoundedSax sax(root);
    bool parsed = false;
    try {
        // The final true asks for strict parsing: bytes left over after the first complete value
        // make the message fail instead of being ignored.
        parsed = Json::sax_parse(bytes.begin(), bytes.end(), &sax, Json::input_format_t::msgpack, true);
    } catch (const Json::exception& error) {
        throw WireFormatError(std::string("not a message: ") + error.what());
    }
    if (!parsed || sax.is_errored()) {
        throw WireFormatError("not a message in the expected encoding or over its bounds");
    }
    // A lone number or a list is valid MessagePack too. The decoders look fields up by name right
    // away, which needs a map.
    if (!root.is_object()) {
        throw WireFormatError("a message is a map");
    }
    return root;
}

// Packs the document and applies the same size limit as Parse. A message that grew too long throws
// here, at the sender, instead of being refused at the other end. The size is known only after
// packing, so the check comes last.
std::vector<std::uint8_t> Serialise(const Json& document) {
    std::vector<std::uint8_t> bytes = Json::to_msgpack(document);
    if (bytes.size() > WireLimits::MaxMessageBytes) {
        throw WireFormatError("message of " + std::to_string(bytes.size()) + " bytes, over the limit");
    }
    return bytes;
}

// ---- reading -----------------------------------------------------------------------------------------

const Json& Field(const Json& object, const char* key) {
    // Returns a reference into the document, valid only while that document lives. A field that is
    // present but null is returned as it is, and the type check of the calling helper then refuses
    // it.
    const auto it = object.find(key);
    if (it == object.end()) {
        throw WireFormatError(std::string("field \"") + key + "\" missing");
    }
    return *it;
}

// Treats a null field like an absent one, so an optional field may be left out or sent as null
// with the same result.
bool Has(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

// Returns the number if it is an integer within min and max, both included. Floats are refused
// even when whole: 3.0 is not accepted for 3. The name in `what` only goes into the error text.
std::int64_t ReadInteger(const Json& value, const char* what, std::int64_t min, std::int64_t max) {
    std::int64_t number = 0;
    // Unsigned must be tested first, because the library's is_number_integer() is also true for
    // unsigned numbers. Read as signed, 9223372036854775808 would turn negative and could slip
    // past a check against max, so anything above the signed maximum is refused before the cast.
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw WireFormatError(std::string(what) + " out of range");
        }
        number = static_cast<std::int64_t>(raw);
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else {
        throw WireFormatError(std::string(what) + " is not an integer");
    }
    if (number < min || number > max) {
        throw WireFormatError(std::string(what) + " out of range");
    }
    return number;
}

// Reads a required integer field. The default bounds are those of a 32-bit integer, and bounds
// passed in must stay within int, since the result is cast to it. With min 0, a field "maxPlayers"
// of -1 throws "maxPlayers out of range".
int ReadInt(const Json& object, const char* key, std::int64_t min = std::numeric_limits<std::int32_t>::min(),
            std::int64_t max = std::numeric_limits<std::int32_t>::max()) {
    return static_cast<int>(ReadInteger(Field(object, key), key, min, max));
}

// Accepts only a real bool; 0 and 1 are refused, not converted.
bool ReadBool(const Json& object, const char* key) {
    const Json& value = Field(object, key);
    if (!value.is_boolean()) {
        throw WireFormatError(std::string(key) + " is not a bool");
    }
    return value.get<bool>();
}

// Keeps three cases apart: absent or null gives nullopt, true or false gives that value, and
// anything else throws. The property changes rely on this to tell "not changed" from "set to
// false".
std::optional<bool> ReadOptionalBool(const Json& object, const char* key) {
    if (!Has(object, key)) {
        return std::nullopt;
    }
    return ReadBool(object, key);
}

// The limit counts bytes, not characters, so a text with multi-byte characters reaches it sooner.
// The text is looked at by reference and copied only once its length has passed.
std::string ReadTextValue(const Json& value, const char* what) {
    if (!value.is_string()) {
        throw WireFormatError(std::string(what) + " is not a text");
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > WireLimits::MaxTextBytes) {
        throw WireFormatError(std::string(what) + " longer than the limit");
    }
    return text;
}

std::string ReadText(const Json& object, const char* key) {
    return ReadTextValue(Field(object, key), key);
}

// Requires the float type on the wire, so an integer 1 is refused where 1.0 is expected;
// WriteFloat keeps whole numbers in float form for this reason. Infinity, NaN and magnitudes above
// MaxCoordinate are refused, while MaxCoordinate itself passes.
float ReadFloatValue(const Json& value, const char* what) {
    if (!value.is_number_float()) {
        throw WireFormatError(std::string(what) + " is not a float");
    }
    const double number = value.get<double>();
    // Tested on the double, before narrowing: a value too large for a float has to be caught while
    // it can still be compared.
    if (!std::isfinite(number) || std::abs(number) > WireLimits::MaxCoordinate) {
        throw WireFormatError(std::string(what) + " is not a finite number in range");
    }
    return static_cast<float>(number);
}

// Checks type and upper length only, so callers that need an exact length test it themselves
// before indexing. The returned reference points into the caller's document.
const Json& ReadArray(const Json& value, const char* what, std::size_t maxSize) {
    if (!value.is_array()) {
        throw WireFormatError(std::string(what) + " is not an array");
    }
    if (value.size() > maxSize) {
        throw WireFormatError(std::string(what) + " has more elements than the limit");
    }
    return value;
}

const Json& ReadObject(const Json& value, const char* what) {
    if (!value.is_object()) {
        throw WireFormatError(std::string(what) + " is not a map");
    }
    return value;
}

// ReadArray refuses a fourth component and the next check refuses zero to two, so the three
// indexes below exist.
engine::Vector3 ReadVector3(const Json& value, const char* what) {
    const Json& array = ReadArray(value, what, 3);
    if (array.size() != 3) {
        throw WireFormatError(std::string(what) + " needs 3 components");
    }
    return {ReadFloatValue(array[0], what), ReadFloatValue(array[1], what), ReadFloatValue(array[2], what)};
}

// Components are read in the order x, y, z, w, as WriteQuaternion puts them. The length of the
// rotation is not checked or normalised here; each component only has to pass ReadFloatValue.
engine::Quaternion ReadQuaternion(const Json& value, const char* what) {
    const Json& array = ReadArray(value, what, 4);
    if (array.size() != 4) {
        throw WireFormatError(std::string(what) + " needs 4 components");
    }
    return {ReadFloatValue(array[0], what), ReadFloatValue(array[1], what), ReadFloatValue(array[2], what),
            ReadFloatValue(array[3], what)};
}

// A Value is [kind, payload]: the kind keeps an int from ever reading as a float, a bool or an enum.
Value ReadValue(const Json& value) {
    // With the kind for Int, [kind, 7] gives the int 7. With the kind for Float the same 7 is
    // refused, because the payload travels as an integer; it would have to be 7.0.
    const Json& pair = ReadArray(value, "value", 2);
    // The kind is read by index next, and indexing a constant array past its end is undefined in
    // the library, so an empty list must be stopped first.
    if (pair.empty()) {
        throw WireFormatError("value without its kind");
    }
    // The range is checked before the cast, so the enum never holds a number outside 0 to Enum. A
    // kind added after Enum is refused until this bound moves along with the switches here and in
    // WriteValue.
    const auto kind = static_cast<Value::Kind>(
        ReadInteger(pair[0], "value kind", 0, static_cast<std::int64_t>(Value::Kind::Enum)));
    // Null is settled before the payload is touched, because its list has one element and pair[1]
    // would not exist.
    if (kind == Value::Kind::Null) {
        if (pair.size() != 1) {
            throw WireFormatError("a null value has no payload");
        }
        return Value();
    }
    if (pair.size() != 2) {
        throw WireFormatError("value without its payload");
    }
    const Json& payload = pair[1];
    switch (kind) {
        case Value::Kind::Bool:
            if (!payload.is_boolean()) {
                throw WireFormatError("bool value is not a bool");
            }
            return Value(payload.get<bool>());
        case Value::Kind::Int:
            return Value(static_cast<std::int32_t>(ReadInteger(payload, "int value",
                                                               std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max())));
        case Value::Kind::Float:
            return Value(ReadFloatValue(payload, "float value"));
        case Value::Kind::Text:
            return Value(ReadTextValue(payload, "text value"));
        case Value::Kind::Vector3:
            return Value(ReadVector3(payload, "vector value"));
        case Value::Kind::Quaternion:
            return Value(ReadQuaternion(payload, "rotation value"));
        case Value::Kind::Enum:
            return Value(EnumValue{static_cast<std::int32_t>(
                ReadInteger(payload, "enum value", std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max()))});
        // Null has returned above, so this case only completes the switch.
        case Value::Kind::Null:
            break;
    }
    throw WireFormatError("value of an unknown kind");
}

// Text keys allow a plain map here, unlike the room properties. The count is checked before any
// entry is converted, and one bad entry rejects the whole set.
PlayerProperties ReadPlayerProperties(const Json& value) {
    const Json& object = ReadObject(value, "player properties");
    if (object.size() > WireLimits::MaxProperties) {
        throw WireFormatError("more player properties than the limit");
    }
    PlayerProperties properties;
    for (const auto& [key, entry] : object.items()) {
        if (key.size() > WireLimits::MaxTextBytes) {
            throw WireFormatError("player property name longer than the limit");
        }
        // Keys are already unique here: a key repeated on the wire was reduced to its last value
        // when the parser built the map.
        properties.emplace(key, ReadValue(entry));
    }
    return properties;
}

// The range must be checked before narrowing to a byte, or 256 would become key 0 and overwrite
// another property.
std::uint8_t ReadPropertyKey(const Json& value) {
    return static_cast<std::uint8_t>(ReadInteger(value, "room property key", 0, 255));
}

// Room properties are keyed by a byte: a list of [key, value] pairs.
RoomProperties ReadRoomProperties(const Json& value) {
    const Json& array = ReadArray(value, "room properties", WireLimits::MaxProperties);
    RoomProperties properties;
    for (const Json& entry : array) {
        const Json& pair = ReadArray(entry, "room property", 2);
        if (pair.size() != 2) {
            throw WireFormatError("room property is not a key and a value");
        }
        // A list, unlike a map, can name a key twice, and the later pair wins: [[5, a], [5, b]]
        // leaves 5 with b.
        properties.insert_or_assign(ReadPropertyKey(pair[0]), ReadValue(pair[1]));
    }
    return properties;
}

// Keeps the order and any repeats of the list as sent; only the count and the range of each key
// are checked.
std::vector<std::uint8_t> ReadLobbyKeys(const Json& value) {
    std::vector<std::uint8_t> keys;
    for (const Json& key : ReadArray(value, "lobby keys", WireLimits::MaxProperties)) {
        keys.push_back(ReadPropertyKey(key));
    }
    return keys;
}

RoomOptions ReadRoomOptions(const Json& value) {
    const Json& object = ReadObject(value, "room options");
    RoomOptions options;
    options.maxPlayers = ReadInt(object, "maxPlayers", 0, WireLimits::MaxPlayers);
    options.isVisible = ReadBool(object, "isVisible");
    options.isOpen = ReadBool(object, "isOpen");
    options.customRoomProperties = ReadRoomProperties(Field(object, "props"));
    // Absent and empty differ: without the field the option stays unset, while an empty list sets
    // it to no keys. WriteRoomOptions leaves the field out to keep that difference.
    if (Has(object, "lobbyKeys")) {
        options.customRoomPropertiesForLobby = ReadLobbyKeys(Field(object, "lobbyKeys"));
    }
    options.cleanupCacheOnLeave = ReadBool(object, "cleanup");
    return options;
}

// The actor number may be as low as -1, while the room's master below starts at 0. Each field is
// required, so a player without properties still carries an empty map.
PlayerSnapshot ReadPlayer(const Json& value) {
    const Json& object = ReadObject(value, "player");
    PlayerSnapshot player;
    player.actorNumber = ReadInt(object, "actor", -1);
    player.nickName = ReadText(object, "nick");
    player.properties = ReadPlayerProperties(Field(object, "props"));
    player.isInactive = ReadBool(object, "inactive");
    return player;
}

// Here "lobbyKeys" is required, unlike in the room options, because a snapshot holds a plain list
// with no unset state. Fields are checked one by one and not against each other: the player list
// is measured against WireLimits::MaxPlayers, not against the room's own maxPlayers.
RoomSnapshot ReadRoom(const Json& value) {
    const Json& object = ReadObject(value, "room");
    RoomSnapshot room;
    room.name = ReadText(object, "name");
    room.maxPlayers = ReadInt(object, "maxPlayers", 0, WireLimits::MaxPlayers);
    room.isVisible = ReadBool(object, "isVisible");
    room.isOpen = ReadBool(object, "isOpen");
    room.customProperties = ReadRoomProperties(Field(object, "props"));
    room.lobbyKeys = ReadLobbyKeys(Field(object, "lobbyKeys"));
    room.cleanupCacheOnLeave = ReadBool(object, "cleanup");
    room.masterActorNumber = ReadInt(object, "master", 0);
    room.levelName = ReadText(object, "level");
    for (const Json& player : ReadArray(Field(object, "players"), "players", WireLimits::MaxPlayers)) {
        room.players.push_back(ReadPlayer(player));
    }
    return room;
}

// The message kind sits under "k", one level below the document's "t", and each branch mirrors a
// lambda in WriteRoomMessage. A failure in any argument or state throws, so a receiver gets the
// whole message or nothing.
RoomMessage ReadRoomMessage(const Json& value) {
    const Json& object = ReadObject(value, "room message");
    const std::string kind = ReadText(object, "k");
    if (kind == "call") {
        RemoteCallMessage call;
        call.viewId = ReadInt(object, "view");
        call.method = ReadText(object, "method");
        for (const Json& argument : ReadArray(Field(object, "args"), "args", WireLimits::MaxArguments)) {
            call.args.push_back(ReadValue(argument));
        }
        return call;
    }
    if (kind == "instantiate") {
        InstantiateMessage made;
        made.templatePath = ReadText(object, "template");
        made.position = ReadVector3(Field(object, "position"), "position");
        made.rotation = ReadQuaternion(Field(object, "rotation"), "rotation");
        made.firstViewId = ReadInt(object, "firstView", 0);
        // An instantiation claims at least one view and at most ViewIdsPerActor; a count of 0 is
        // refused.
        made.viewCount = ReadInt(object, "views", 1, ViewIdsPerActor);
        return made;
    }
    if (kind == "destroy") {
        return DestroyMessage{ReadInt(object, "view")};
    }
    if (kind == "transforms") {
        TransformSyncMessage sync;
        for (const Json& entry :
             ReadArray(Field(object, "states"), "transform states", WireLimits::MaxTransformStates)) {
            // A state is a bare list [view, position, rotation] with no key names, so its order is
            // part of the format. An example is [12, [1.0, 0.0, 2.0], [0.0, 0.0, 0.0, 1.0]].
            const Json& state = ReadArray(entry, "transform state", 3);
            if (state.size() != 3) {
                throw WireFormatError("transform state is not a view, a position and a rotation");
            }
            // The view is read with ReadInteger because it has a position in the list and no key
            // for ReadInt to look up.
            sync.states.push_back(TransformState{
                static_cast<int>(ReadInteger(state[0], "view", std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max())),
                ReadVector3(state[1], "position"), ReadQuaternion(state[2], "rotation")});
        }
        return sync;
    }
    throw WireFormatError("room message of unknown kind \"" + kind + "\"");
}

// The sender is read as written, any 32-bit number. Decoding does not tie it to a connection; that
// is the relay's part, which stamps the connection's own actor number.
RoomEnvelope ReadEnvelope(const Json& value) {
    const Json& object = ReadObject(value, "envelope");
    return RoomEnvelope{ReadInt(object, "sender"), ReadRoomMessage(Field(object, "message"))};
}

// Bounds the code to a short before the cast, so 40000 is refused instead of wrapping to a
// negative code.
short ReadCode(const Json& object) {
    return static_cast<short>(
        ReadInt(object, "code", std::numeric_limits<short>::min(), std::numeric_limits<short>::max()));
}

// Called before the other fields of a handshake are read, in both directions. A peer with another
// version is thus told about the version and not about some field that its version lacks. The
// match must be exact; there is no range of accepted versions.
void RequireProtocol(const Json& object) {
    const std::int64_t version = ReadInt(object, "protocol");
    if (version != WireLimits::ProtocolVersion) {
        throw WireFormatError("protocol version " + std::to_string(version) + ", this side speaks " +
                              std::to_string(WireLimits::ProtocolVersion));
    }
}

// ---- writing -----------------------------------------------------------------------------------------

Json WriteFloat(float value) {
    // Widening to double is exact, so the float comes back unchanged: 0.1f travels as the same
    // value and narrows to 0.1f again. It also fixes the type, so 2.0f is written as a float and
    // passes ReadFloatValue.
    return Json(static_cast<double>(value));
}

Json WriteVector3(const engine::Vector3& v) {
    // Json::array is named because the library guesses from a bare braced list, and turns a list
    // of text-and-value pairs into a map.
    return Json::array({WriteFloat(v.x), WriteFloat(v.y), WriteFloat(v.z)});
}

Json WriteQuaternion(const engine::Quaternion& q) {
    return Json::array({WriteFloat(q.x), WriteFloat(q.y), WriteFloat(q.z), WriteFloat(q.w)});
}

// Writes the [kind, payload] list that ReadValue expects, or [kind] alone for null. Each As<T>()
// is dereferenced without a test, so the type in a case must be the one its kind stands for.
Json WriteValue(const Value& value) {
    const auto kind = static_cast<int>(value.GetKind());
    switch (value.GetKind()) {
        case Value::Kind::Null:
            return Json::array({kind});
        case Value::Kind::Bool:
            return Json::array({kind, *value.As<bool>()});
        case Value::Kind::Int:
            return Json::array({kind, *value.As<std::int32_t>()});
        case Value::Kind::Float:
            return Json::array({kind, WriteFloat(*value.As<float>())});
        case Value::Kind::Text:
            return Json::array({kind, *value.As<std::string>()});
        case Value::Kind::Vector3:
            return Json::array({kind, WriteVector3(*value.As<engine::Vector3>())});
        case Value::Kind::Quaternion:
            return Json::array({kind, WriteQuaternion(*value.As<engine::Quaternion>())});
        case Value::Kind::Enum:
            return Json::array({kind, value.As<EnumValue>()->value});
    }
    return Json::array({0});
}

Json WritePlayerProperties(const PlayerProperties& properties) {
    // Starts as an explicit empty map. A default Json is null, and a player without properties
    // would then be sent as null, which ReadObject refuses.
    Json object = Json::object();
    for (const auto& [key, value] : properties) {
        object[key] = WriteValue(value);
    }
    return object;
}

Json WriteRoomProperties(const RoomProperties& properties) {
    // Starts as an explicit empty list for the same reason: ReadArray refuses null. Pairs are used
    // because the library's map keys are texts, while these keys are bytes.
    Json array = Json::array();
    for (const auto& [key, value] : properties) {
        array.push_back(Json::array({key, WriteValue(value)}));
    }
    return array;
}

Json WriteRoomOptions(const RoomOptions& options) {
    Json object{{"maxPlayers", options.maxPlayers},
                {"isVisible", options.isVisible},
                {"isOpen", options.isOpen},
                {"props", WriteRoomProperties(options.customRoomProperties)},
                {"cleanup", options.cleanupCacheOnLeave}};
    if (options.customRoomPropertiesForLobby) {
        // A vector of bytes becomes a list of numbers here, not MessagePack's binary type, which
        // BoundedSax::binary would refuse.
        object["lobbyKeys"] = *options.customRoomPropertiesForLobby;
    }
    return object;
}

Json WritePlayer(const PlayerSnapshot& player) {
    return Json{{"actor", player.actorNumber},
                {"nick", player.nickName},
                {"props", WritePlayerProperties(player.properties)},
                {"inactive", player.isInactive}};
}

// Writes the fields ReadRoom requires, including empty lists, so none may be left out. The players
// are built first and moved in, which avoids copying the longest part of a snapshot.
Json WriteRoom(const RoomSnapshot& room) {
    Json players = Json::array();
    for (const PlayerSnapshot& player : room.players) {
        players.push_back(WritePlayer(player));
    }
    return Json{{"name", room.name},
                {"maxPlayers", room.maxPlayers},
                {"isVisible", room.isVisible},
                {"isOpen", room.isOpen},
                {"props", WriteRoomProperties(room.customProperties)},
                {"lobbyKeys", room.lobbyKeys},
                {"cleanup", room.cleanupCacheOnLeave},
                {"master", room.masterActorNumber},
                {"level", room.levelName},
                {"players", std::move(players)}};
}

// Picks the form by the held alternative and writes "k" with the texts ReadRoomMessage compares
// against. The lambdas must all return Json, since std::visit allows one return type.
Json WriteRoomMessage(const RoomMessage& message) {
    return std::visit(
        Overloaded{
            [](const RemoteCallMessage& call) {
                // An explicit list, so that a call without arguments sends [] and not null.
                Json args = Json::array();
                for (const Value& argument : call.args) {
                    args.push_back(WriteValue(argument));
                }
                return Json{
                    {"k", "call"}, {"view", call.viewId}, {"method", call.method}, {"args", std::move(args)}};
            },
            [](const InstantiateMessage& made) {
                return Json{{"k", "instantiate"},
                            {"template", made.templatePath},
                            {"position", WriteVector3(made.position)},
                            {"rotation", WriteQuaternion(made.rotation)},
                            {"firstView", made.firstViewId},
                            {"views", made.viewCount}};
            },
            [](const DestroyMessage& destroy) {
                return Json{{"k", "destroy"}, {"view", destroy.viewId}};
            },
            [](const TransformSyncMessage& sync) {
                Json states = Json::array();
                for (const TransformState& state : sync.states) {
                    states.push_back(Json::array(
                        {state.viewId, WriteVector3(state.position), WriteQuaternion(state.rotation)}));
                }
                return Json{{"k", "transforms"}, {"states", std::move(states)}};
            },
        },
        message);
}

Json WriteEnvelope(const RoomEnvelope& envelope) {
    return Json{{"sender", envelope.sender}, {"message", WriteRoomMessage(envelope.message)}};
}

// Starts a message as {"t": type}; callers add their fields to it. The double braces matter: they
// make a map with one entry, where single braces would make a list of two texts.
Json Typed(const char* type) {
    return Json{{"t", type}};
}

}  // namespace

// ---- operations --------------------------------------------------------------------------------------

std::vector<std::uint8_t> WireCodec::EncodeOperation(const ClientOperation& operation) {
    // Each lambda's type text and keys must match a branch of DecodeOperation. The values are not
    // checked against the field limits here; only the packed size is, in Serialise, and the rest
    // is enforced when the other side decodes.
    const Json document = std::visit(Overloaded{
                                         [](const ConnectOperation& op) {
                                             Json j = Typed("connect");
                                             j["protocol"] = WireLimits::ProtocolVersion;
                                             j["appId"] = op.appId;
                                             j["appVersion"] = op.appVersion;
                                             j["gameVersion"] = op.gameVersion;
                                             j["nick"] = op.nickName;
                                             return j;
                                         },
                                         [](const DisconnectOperation&) { return Typed("disconnect"); },
                                         [](const JoinLobbyOperation&) { return Typed("joinLobby"); },
                                         [](const LeaveLobbyOperation&) { return Typed("leaveLobby"); },
                                         [](const JoinRandomRoomOperation& op) {
                                             Json j = Typed("joinRandom");
                                             j["expected"] = WriteRoomProperties(op.expectedProperties);
                                             j["maxPlayers"] = op.expectedMaxPlayers;
                                             j["nick"] = op.nickName;
                                             j["props"] = WritePlayerProperties(op.playerProperties);
                                             return j;
                                         },
                                         [](const CreateRoomOperation& op) {
                                             Json j = Typed("create");
                                             j["room"] = op.roomName;
                                             j["options"] = WriteRoomOptions(op.options);
                                             j["nick"] = op.nickName;
                                             j["props"] = WritePlayerProperties(op.playerProperties);
                                             return j;
                                         },
                                         [](const JoinRoomOperation& op) {
                                             Json j = Typed("join");
                                             j["room"] = op.roomName;
                                             j["nick"] = op.nickName;
                                             j["props"] = WritePlayerProperties(op.playerProperties);
                                             j["rejoin"] = op.rejoinActorNumber;
                                             return j;
                                         },
                                         [](const LeaveRoomOperation& op) {
                                             Json j = Typed("leave");
                                             j["inactive"] = op.becomeInactive;
                                             return j;
                                         },
                                         [](const SetPlayerPropertiesOperation& op) {
                                             Json j = Typed("setPlayerProperties");
                                             j["actor"] = op.actorNumber;
                                             j["changes"] = WritePlayerProperties(op.changes);
                                             return j;
                                         },
                                         [](const SetNickNameOperation& op) {
                                             Json j = Typed("setNickName");
                                             j["nick"] = op.nickName;
                                             return j;
                                         },
                                         [](const SetRoomPropertiesOperation& op) {
                                             Json j = Typed("setRoomProperties");
                                             // A flag that is not set is left out, so the receiver
                                             // reads nullopt and does not take it for false.
                                             if (op.isVisible) {
                                                 j["isVisible"] = *op.isVisible;
                                             }
                                             if (op.isOpen) {
                                                 j["isOpen"] = *op.isOpen;
                                             }
                                             j["changes"] = WriteRoomProperties(op.changes);
                                             return j;
                                         },
                                         [](const SendRoomMessageOperation& op) {
                                             Json j = Typed("send");
                                             // Sent as a number, so the order of RpcTarget's
                                             // enumerators is part of the wire format; reordering
                                             // them changes what an existing number means.
                                             j["target"] = static_cast<int>(op.target);
                                             j["envelope"] = WriteEnvelope(op.envelope);
                                             return j;
                                         },
                                         [](const LoadLevelOperation& op) {
                                             Json j = Typed("loadLevel");
                                             j["level"] = op.levelName;
                                             return j;
                                         },
                                     },
                                     operation);
    return Serialise(document);
}

// Only form and range are judged here; whether the operation fits the connection's state is for
// the caller. Fields a branch does not ask for are ignored, so a "disconnect" with extra keys
// still decodes, while a missing required field or an unknown type throws.
ClientOperation WireCodec::DecodeOperation(std::span<const std::uint8_t> bytes) {
    const Json document = Parse(bytes);
    const std::string type = ReadText(document, "t");
    if (type == "connect") {
        RequireProtocol(document);
        return ConnectOperation{ReadText(document, "appId"), ReadText(document, "appVersion"),
                                ReadText(document, "gameVersion"), ReadText(document, "nick")};
    }
    if (type == "disconnect") {
        return DisconnectOperation{};
    }
    if (type == "joinLobby") {
        return JoinLobbyOperation{};
    }
    if (type == "leaveLobby") {
        return LeaveLobbyOperation{};
    }
    if (type == "joinRandom") {
        return JoinRandomRoomOperation{ReadRoomProperties(Field(document, "expected")),
                                       ReadInt(document, "maxPlayers", 0, WireLimits::MaxPlayers),
                                       ReadText(document, "nick"),
                                       ReadPlayerProperties(Field(document, "props"))};
    }
    if (type == "create") {
        return CreateRoomOperation{ReadText(document, "room"), ReadRoomOptions(Field(document, "options")),
                                   ReadText(document, "nick"),
                                   ReadPlayerProperties(Field(document, "props"))};
    }
    if (type == "join") {
        return JoinRoomOperation{ReadText(document, "room"), ReadText(document, "nick"),
                                 ReadPlayerProperties(Field(document, "props")),
                                 ReadInt(document, "rejoin", 0)};
    }
    if (type == "leave") {
        return LeaveRoomOperation{ReadBool(document, "inactive")};
    }
    if (type == "setPlayerProperties") {
        return SetPlayerPropertiesOperation{ReadInt(document, "actor"),
                                            ReadPlayerProperties(Field(document, "changes"))};
    }
    if (type == "setNickName") {
        return SetNickNameOperation{ReadText(document, "nick")};
    }
    if (type == "setRoomProperties") {
        return SetRoomPropertiesOperation{ReadOptionalBool(document, "isVisible"),
                                          ReadOptionalBool(document, "isOpen"),
                                          ReadRoomProperties(Field(document, "changes"))};
    }
    if (type == "send") {
        // Accepts 0 up to OthersBuffered. A target added after it would be refused until this
        // bound is raised.
        const auto target = static_cast<RpcTarget>(
            ReadInt(document, "target", 0, static_cast<int>(RpcTarget::OthersBuffered)));
        return SendRoomMessageOperation{target, ReadEnvelope(Field(document, "envelope"))};
    }
    if (type == "loadLevel") {
        return LoadLevelOperation{ReadText(document, "level")};
    }
    throw WireFormatError("operation of unknown type \"" + type + "\"");
}

// ---- events ------------------------------------------------------------------------------------------

std::vector<std::uint8_t> WireCodec::EncodeEvent(const ServerEvent& event) {
    // The three failure events carry the same fields and differ only in their type text. Their
    // "message" is a text, whereas the "message" inside an envelope is a map; the two never meet
    // because they sit at different levels.
    const auto failure = [](const char* type, short code, const std::string& message) {
        Json j = Typed(type);
        j["code"] = code;
        j["message"] = message;
        return j;
    };
    const Json document = std::visit(
        Overloaded{
            [](const ConnectedEvent&) {
                Json j = Typed("connected");
                j["protocol"] = WireLimits::ProtocolVersion;
                return j;
            },
            [](const DisconnectedEvent& e) {
                Json j = Typed("disconnected");
                // Sent as a number like the RPC target, with DecodeEvent accepting 0 up to
                // DisconnectByServer. The enumerators' order is therefore part of the format.
                j["cause"] = static_cast<int>(e.cause);
                return j;
            },
            [](const JoinedLobbyEvent&) { return Typed("joinedLobby"); },
            [](const LeftLobbyEvent&) { return Typed("leftLobby"); },
            [&](const JoinRandomFailedEvent& e) { return failure("joinRandomFailed", e.code, e.message); },
            [&](const CreateRoomFailedEvent& e) { return failure("createRoomFailed", e.code, e.message); },
            [&](const JoinRoomFailedEvent& e) { return failure("joinRoomFailed", e.code, e.message); },
            [](const RoomJoinedEvent& e) {
                Json j = Typed("roomJoined");
                j["room"] = WriteRoom(e.room);
                j["actor"] = e.localActorNumber;
                j["created"] = e.created;
                return j;
            },
            [](const LeftRoomEvent&) { return Typed("leftRoom"); },
            [](const PlayerEnteredEvent& e) {
                Json j = Typed("playerEntered");
                j["player"] = WritePlayer(e.player);
                return j;
            },
            [](const PlayerLeftEvent& e) {
                Json j = Typed("playerLeft");
                j["actor"] = e.actorNumber;
                j["master"] = e.masterActorNumber;
                j["inactive"] = e.becameInactive;
                return j;
            },
            [](const PlayerPropertiesChangedEvent& e) {
                Json j = Typed("playerProperties");
                j["sender"] = e.senderActorNumber;
                j["actor"] = e.actorNumber;
                j["changes"] = WritePlayerProperties(e.changes);
                // The nickname goes along only when the event has one. An empty nickname is still
                // sent, so the receiver can tell it from no nickname at all.
                if (e.nickName) {
                    j["nick"] = *e.nickName;
                }
                return j;
            },
            [](const RoomPropertiesChangedEvent& e) {
                Json j = Typed("roomProperties");
                if (e.isVisible) {
                    j["isVisible"] = *e.isVisible;
                }
                if (e.isOpen) {
                    j["isOpen"] = *e.isOpen;
                }
                j["changes"] = WriteRoomProperties(e.changes);
                return j;
            },
            [](const RoomMessageEvent& e) {
                Json j = Typed("message");
                j["envelope"] = WriteEnvelope(e.envelope);
                return j;
            },
            [](const LevelChangedEvent& e) {
                Json j = Typed("levelChanged");
                j["level"] = e.levelName;
                return j;
            },
        },
        event);
    return Serialise(document);
}

// The counterpart of EncodeEvent, with the same parsing and bounds as for operations: the
// receiving side of an event checks it as strictly as the server checks an operation.
ServerEvent WireCodec::DecodeEvent(std::span<const std::uint8_t> bytes) {
    const Json document = Parse(bytes);
    const std::string type = ReadText(document, "t");
    if (type == "connected") {
        // The version is read only to be checked. ConnectedEvent does not carry it, so a mismatch
        // shows up as a WireFormatError and never as an event.
        RequireProtocol(document);
        return ConnectedEvent{};
    }
    if (type == "disconnected") {
        return DisconnectedEvent{static_cast<DisconnectCause>(
            ReadInt(document, "cause", 0, static_cast<int>(DisconnectCause::DisconnectByServer)))};
    }
    if (type == "joinedLobby") {
        return JoinedLobbyEvent{};
    }
    if (type == "leftLobby") {
        return LeftLobbyEvent{};
    }
    if (type == "joinRandomFailed") {
        return JoinRandomFailedEvent{ReadCode(document), ReadText(document, "message")};
    }
    if (type == "createRoomFailed") {
        return CreateRoomFailedEvent{ReadCode(document), ReadText(document, "message")};
    }
    if (type == "joinRoomFailed") {
        return JoinRoomFailedEvent{ReadCode(document), ReadText(document, "message")};
    }
    if (type == "roomJoined") {
        // The local actor number may be -1 or above, the same range ReadPlayer allows. It is not
        // looked up among the room's players here.
        return RoomJoinedEvent{ReadRoom(Field(document, "room")), ReadInt(document, "actor", -1),
                               ReadBool(document, "created")};
    }
    if (type == "leftRoom") {
        return LeftRoomEvent{};
    }
    if (type == "playerEntered") {
        return PlayerEnteredEvent{ReadPlayer(Field(document, "player"))};
    }
    if (type == "playerLeft") {
        return PlayerLeftEvent{ReadInt(document, "actor"), ReadInt(document, "master"),
                               ReadBool(document, "inactive")};
    }
    if (type == "playerProperties") {
        std::optional<std::string> nickName;
        // Has is asked first because ReadText throws on a missing field, and an event without a
        // nickname is valid.
        if (Has(document, "nick")) {
            nickName = ReadText(document, "nick");
        }
        return PlayerPropertiesChangedEvent{ReadInt(document, "sender"), ReadInt(document, "actor"),
                                            ReadPlayerProperties(Field(document, "changes")),
                                            std::move(nickName)};
    }
    if (type == "roomProperties") {
        return RoomPropertiesChangedEvent{ReadOptionalBool(document, "isVisible"),
                                          ReadOptionalBool(document, "isOpen"),
                                          ReadRoomProperties(Field(document, "changes"))};
    }
    if (type == "message") {
        return RoomMessageEvent{ReadEnvelope(Field(document, "envelope"))};
    }
    if (type == "levelChanged") {
        return LevelChangedEvent{ReadText(document, "level")};
    }
    throw WireFormatError("event of unknown type \"" + type + "\"");
}

// True only for a room message that carries transforms; other operations, and sends with a call,
// an instantiation or a destroy, give false. The null test must come first, since get_if returns
// null for every other operation.
bool WireCodec::IsUnreliable(const ClientOperation& operation) {
    const auto* send = std::get_if<SendRoomMessageOperation>(&operation);
    return send != nullptr && std::holds_alternative<TransformSyncMessage>(send->envelope.message);
}

// The same rule for the way back. Both overloads must agree, or transforms would travel unreliably
// on one leg and reliably on the other. A new room message counts as reliable until it is named in
// both.
bool WireCodec::IsUnreliable(const ServerEvent& event) {
    const auto* message = std::get_if<RoomMessageEvent>(&event);
    return message != nullptr && std::holds_alternative<TransformSyncMessage>(message->envelope.message);
}

}  // namespace engine::realtime::net
