/*
 * Models a leaderboard answer as nested records: the response holds boards, and each board holds
 * rows and possibly a set of leader names. Each record lists its own keys, and the shared reader
 * and writer walk down through these lists, so one conversion of the outer record handles the
 * whole tree. An error inside gains one path step per level on its way out, for example
 * "items[0].positions[2].place". The inner records come first because the outer ones hold them by
 * value.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/ProfileEnums.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {

// One row of a leaderboard. The score and the level are texts formatted by the server.
struct LeaderBoardItemPosition {
    // Stays 0 when the key is missing, so 0 can also mean that no place was given.
    int32_t place = 0;
    std::string playerName{};
    // Must arrive as a JSON string: a bare 1500 throws instead of being converted.
    std::string value{};
    bool isCurrentPlayer = false;
    std::string playerLevel{};

    friend bool operator==(const LeaderBoardItemPosition&, const LeaderBoardItemPosition&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("place", self.place);
        field("playerName", self.playerName);
        field("value", self.value);
        field("isCurrentPlayer", self.isCurrentPlayer);
        field("playerLevel", self.playerLevel);
    }
};

template <class Json>
void to_json(Json& json, const LeaderBoardItemPosition& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LeaderBoardItemPosition& record) {
    RecordJson::ReadRecord(json, record);
}

// The names of the first three of a leaderboard.
struct LeaderBoardItemLeaders {
    // A missing name reads as empty text, so {"gold": "A"} leaves silver and bronze empty.
    std::string gold{};
    std::string silver{};
    std::string bronze{};

    friend bool operator==(const LeaderBoardItemLeaders&, const LeaderBoardItemLeaders&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("gold", self.gold);
        field("silver", self.silver);
        field("bronze", self.bronze);
    }
};

template <class Json>
void to_json(Json& json, const LeaderBoardItemLeaders& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LeaderBoardItemLeaders& record) {
    RecordJson::ReadRecord(json, record);
}

// One leaderboard (total frags or total damage) of the current period.
struct LeaderBoardItem {
    std::string title{};
    // Read as a plain integer and cast, so it can hold a number that matches no member of the
    // enumeration.
    LeaderBoardItemType type = LeaderBoardItemType::None;
    std::vector<LeaderBoardItemPosition> positions{};
    // Absent is distinct from present with empty names: an absent value writes no key at all,
    // while positions is written as [] when it has no rows.
    std::optional<LeaderBoardItemLeaders> leaders{};

    friend bool operator==(const LeaderBoardItem&, const LeaderBoardItem&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("title", self.title);
        field("type", self.type);
        field("positions", self.positions);
        field("leaders", self.leaders);
    }
};

template <class Json>
void to_json(Json& json, const LeaderBoardItem& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LeaderBoardItem& record) {
    RecordJson::ReadRecord(json, record);
}

// Every leaderboard of the current period.
struct LeaderBoardResponse {
    std::vector<LeaderBoardItem> items{};

    friend bool operator==(const LeaderBoardResponse&, const LeaderBoardResponse&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("items", self.items);
    }
};

template <class Json>
void to_json(Json& json, const LeaderBoardResponse& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, LeaderBoardResponse& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
