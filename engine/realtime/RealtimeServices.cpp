#include "engine/realtime/RealtimeServices.h"

#include <cstdint>
#include <memory>

#include "engine/core/Runtime.h"

namespace engine::realtime {

namespace {

struct Slot {
    std::uint64_t serial = 0;
    // The client goes first: its transport talks to the stand-in.
    std::unique_ptr<RealtimeStandIn> standIn;
    std::unique_ptr<RealtimeClient> client;
    RealtimeClient::TransportFactory factory;

    void Reset() {
        client.reset();
        standIn.reset();
        serial = 0;
    }
};

Slot& TheSlot() {
    static Slot slot;
    return slot;
}

// Held only by a hook of the runtime it watches: the runtime drops its hooks when it is destroyed,
// after its scenes, and the services of that runtime go with them.
class RuntimeWatch {
  public:
    explicit RuntimeWatch(std::uint64_t serial) : _serial(serial) {}
    ~RuntimeWatch() {
        Slot& slot = TheSlot();
        if (slot.serial == _serial) {
            slot.Reset();
        }
    }
    RuntimeWatch(const RuntimeWatch&) = delete;
    RuntimeWatch& operator=(const RuntimeWatch&) = delete;

  private:
    std::uint64_t _serial;
};

Slot& SlotOfCurrentRuntime() {
    Runtime& runtime = Runtime::Current();
    Slot& slot = TheSlot();
    if (slot.serial != runtime.Serial()) {
        slot.Reset();
        slot.serial = runtime.Serial();
        auto watch = std::make_shared<RuntimeWatch>(runtime.Serial());
        runtime.AddPhaseHook(FramePhase::EndOfFrame, [watch] {});
    }
    return slot;
}

}  // namespace

RealtimeStandIn& RealtimeServices::StandIn() {
    Slot& slot = SlotOfCurrentRuntime();
    if (!slot.standIn) {
        slot.standIn = std::make_unique<RealtimeStandIn>();
    }
    return *slot.standIn;
}

RealtimeClient& RealtimeServices::Client() {
    Slot& slot = SlotOfCurrentRuntime();
    if (!slot.client) {
        std::unique_ptr<Transport> transport =
            slot.factory ? slot.factory() : StandIn().CreateClientTransport();
        slot.client = std::make_unique<RealtimeClient>(std::move(transport));
    }
    return *slot.client;
}

RealtimeClient* RealtimeServices::TryClient() {
    const Runtime* runtime = Runtime::TryCurrent();
    Slot& slot = TheSlot();
    if (runtime == nullptr || slot.serial != runtime->Serial()) {
        return nullptr;
    }
    return slot.client.get();
}

void RealtimeServices::SetTransportFactory(RealtimeClient::TransportFactory factory) {
    TheSlot().factory = std::move(factory);
}

}  // namespace engine::realtime
