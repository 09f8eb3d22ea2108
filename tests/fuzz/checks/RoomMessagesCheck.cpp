/*
 * Decodes the input once as a client operation and once as a server event, and requires whatever
 * decodes to reach a stable encoding. A decoded operation is also played through a fresh relay,
 * sent by a second player into a room that a first player created and watches. Callbacks collect
 * what each side is sent, and those lists are then checked for forged actor numbers and for events
 * the client decoder cannot read. WireFormatError is the one exception that counts as an ordinary
 * refusal of the input; anything else passes up to the caller.
 */
#include "tests/fuzz/checks/RoomMessagesCheck.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/realtime/Relay.h"
#include "engine/realtime/net/WireCodec.h"
#include "tests/fuzz/checks/FuzzCheck.h"

namespace fuzz_checks {
namespace {

using namespace engine::realtime;
using engine::realtime::net::WireCodec;
using engine::realtime::net::WireFormatError;

// Taking the decoder as a plain function pointer lets Decoded be deduced from its return type, so
// one helper serves both operations and events.
template <typename Decoded>
std::optional<Decoded> DecodeOrNothing(Decoded (*decode)(std::span<const std::uint8_t>),
                                       std::span<const std::uint8_t> bytes) {
    try {
        return decode(bytes);
    } catch (const WireFormatError&) {
        return std::nullopt;
    }
}

// Encoding what was decoded is canonical: a second round changes nothing.
template <typename Decoded, typename Encode>
void RequireStableEncoding(const Decoded& decoded, Encode encode,
                           Decoded (*decode)(std::span<const std::uint8_t>), const char* what) {
    std::vector<std::uint8_t> once;
    try {
        once = encode(decoded);
    } catch (const WireFormatError& error) {
        Require(false, std::string(what) + " that decoded does not encode again: " + error.what());
    }
    // Encodings are compared here, not the input with its encoding, because the input may be a
    // longer or unusual spelling of the same message. Only the text the encoder itself produced
    // has to survive a second round unchanged.
    const std::optional<Decoded> again = DecodeOrNothing(decode, once);
    Require(again.has_value(), std::string(what) + " does not read back what it wrote");
    Require(encode(*again) == once, std::string(what) + " reads back to something else");
}

void RequireClientReadsEvent(const ServerEvent& event) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = WireCodec::EncodeEvent(event);
    } catch (const WireFormatError&) {
        // Over the message size: the server logs and skips it, the client never sees it.
        return;
    }
    const auto read = DecodeOrNothing(&WireCodec::DecodeEvent, bytes);
    Require(read.has_value(), "an event the relay sent does not decode on the client side");
}

// The operation is taken by value because it is moved into the relay at the end. A new relay for
// each call keeps one input's rooms and players from affecting the next.
void CheckThroughRelay(ClientOperation operation) {
    Relay relay;
    std::vector<ServerEvent> watched;
    std::vector<ServerEvent> answered;
    const Relay::ConnectionId watcher =
        relay.Open([&](ServerEvent event) { watched.push_back(std::move(event)); });
    const Relay::ConnectionId sender =
        relay.Open([&](ServerEvent event) { answered.push_back(std::move(event)); });
    relay.Receive(watcher, ConnectOperation{"app", "1.0", "1", "watcher"});
    RoomOptions options;
    options.customRoomProperties = {{0, Value(1)}};
    relay.Receive(watcher, CreateRoomOperation{"room", options, "watcher", {{"_pt", Value(1)}}});
    relay.Receive(sender, ConnectOperation{"app", "1.0", "1", "sender"});
    relay.Receive(sender, JoinRoomOperation{"room", "sender", {}, 0});
    // These numbers follow from the order above: the watcher creates the room and the sender joins
    // it afterwards. Swapping those steps would make the checks below compare against the wrong
    // player.
    const int watcherActor = 1;
    const int senderActor = 2;
    // Connecting, creating and joining also produce events, so both lists are emptied to leave
    // only what the fuzzed operation causes.
    watched.clear();
    answered.clear();

    relay.Receive(sender, std::move(operation));

    for (const ServerEvent& event : watched) {
        if (const auto* message = std::get_if<RoomMessageEvent>(&event); message != nullptr) {
            Require(message->envelope.sender == senderActor,
                    "a room message carries a sender it did not come from");
        }
        if (const auto* change = std::get_if<PlayerPropertiesChangedEvent>(&event); change != nullptr) {
            Require(change->senderActorNumber == senderActor, "a property change carries a forged writer");
            Require(change->actorNumber == senderActor,
                    "a player who is not the master wrote another's properties");
        }
        RequireClientReadsEvent(event);
    }
    for (const ServerEvent& event : answered) {
        RequireClientReadsEvent(event);
    }
    const std::optional<RoomSnapshot> room = relay.FindRoom("room");
    // The operation may have changed who is master or left no room to find, so the team code is
    // compared only while the watcher still holds that role.
    if (room && room->masterActorNumber == watcherActor) {
        Require(room->players.front().properties.at("_pt") == Value(1),
                "the master's team code was overwritten");
    }
}

}  // namespace

void CheckRoomMessages(std::string_view input) {
    // A static initialiser runs on the first call only, so the console is switched off once per
    // process, however many inputs follow.
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(input.data()),
                                              input.size());

    // The two decoders are tried independently: bytes refused as an operation may still be a valid
    // event, and bytes that pass both get both checks.
    if (const auto operation = DecodeOrNothing(&WireCodec::DecodeOperation, bytes)) {
        RequireStableEncoding(*operation, &WireCodec::EncodeOperation, &WireCodec::DecodeOperation,
                              "an operation");
        CheckThroughRelay(*operation);
    }
    if (const auto event = DecodeOrNothing(&WireCodec::DecodeEvent, bytes)) {
        RequireStableEncoding(*event, &WireCodec::EncodeEvent, &WireCodec::DecodeEvent, "an event");
    }
}

}  // namespace fuzz_checks
