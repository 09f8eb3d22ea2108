#pragma once

#include <cstdint>
#include <string>

#include "game/foundation/Enums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto {

// The result of a battle. Its wire form has eleven keys: `fightTime` stays local, and `hash` is always
// written, as null when the battle got no server id (its start report failed). `hash` is the proof value
// of that server id, never the id itself.
struct EndFightRequestDto {
    std::string onlineRoomName{};
    RecordJson::DateTime fightTime{};
    bool isWin = false;
    int32_t frags = 0;
    int32_t damage = 0;  // whole points
    Enums::MatchMode matchMode{};
    Enums::Team playerTeam = Enums::Team::None;
    bool isOnlineMatch = false;
    std::string characterId{};
    std::string id{};
    RecordJson::Nullable<std::string> hash{};
    Enums::PlayersCount playersCount{};

    friend bool operator==(const EndFightRequestDto&, const EndFightRequestDto&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("onlineRoomName", self.onlineRoomName);
        field("isWin", self.isWin);
        field("frags", self.frags);
        field("damage", self.damage);
        field("matchMode", self.matchMode);
        field("playerTeam", self.playerTeam);
        field("isOnlineMatch", self.isOnlineMatch);
        field("characterId", self.characterId);
        field("id", self.id);
        field("hash", self.hash);
        field("playersCount", self.playersCount);
    }
};

template <class Json>
void to_json(Json& json, const EndFightRequestDto& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, EndFightRequestDto& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile::Dto
