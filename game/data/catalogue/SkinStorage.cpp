/*
 * Builds the skin list once from a compile-time table and picks skins for new bots. Each row's
 * part ids become a CharacterViewMap, and the finished list lives until the program ends, so
 * references into it may be kept. GetSkinForBot takes its ids from that same list and draws twice
 * at most: first the chance, then the index.
 */
#include "game/data/catalogue/SkinStorage.h"

#include <array>

namespace Script::Storages {

namespace {

using CharacterView::CharacterViewMap;

struct SkinRow {
    int32_t Id;
    const char* Name;
    int32_t Price;
    const char* SelectedSpriteName;
    const char* DeselectedSpriteName;
    int32_t Body;
    int32_t Hat;
    int32_t Head;
    int32_t Legs;
};

// clang-format off
//  Id  Name         Price Selected     Deselected      body hat head legs
constexpr std::array<SkinRow, 5> Rows{{
    {1, "Toadmaker", 1000, "Toadmaker", "Toadmaker_d",  15,  -1,  10,  16},
    {2, "Mime",      1500, "Mime",      "Mime_d",       17,  -1,  9,   17},
    {3, "13th",      1500, "13th",      "13th_d",       16,  -1,  8,   15},
    {4, "Sucker",    2000, "Sucker",    "Sucker_d",     14,  -1,  7,   13},
    {5, "Introvert", 2000, "Introvert", "Introvert_d",  18,  -1,  -1,  14},
}};
// clang-format on

std::vector<SkinStorage::Skin> BuildSkins() {
    std::vector<SkinStorage::Skin> skins;
    for (const SkinRow& row : Rows) {
        // The map takes hat, head, body, legs, while the row lists the body first. All four are
        // integers, so a swap would still compile. Mime passes -1, 9, 17, 17.
        skins.push_back({row.Id, row.Name, row.Price, row.SelectedSpriteName, row.DeselectedSpriteName,
                         CharacterViewMap(row.Hat, row.Head, row.Body, row.Legs)});
    }
    return skins;
}

}  // namespace

const std::vector<SkinStorage::Skin>& SkinStorage::Skins() {
    static const std::vector<Skin> skins = BuildSkins();
    return skins;
}

int32_t SkinStorage::GetSkinForBot(int32_t playerLevel, const RandomDraw& draw) {
    if (playerLevel < BotSkinPlayerLevel) {
        return 0;
    }
    // A first draw of 0 to 79 ends here; a scripted source needs a second value only from 80 up.
    if (draw(0, 101) < 80) {
        return 0;
    }
    const std::vector<Skin>& skins = Skins();
    const int32_t index = draw(0, static_cast<int32_t>(skins.size()));
    // A draw outside the list (a faulty source) must not read past it.
    if (index < 0 || index >= static_cast<int32_t>(skins.size())) {
        return 0;
    }
    return skins[static_cast<std::size_t>(index)].Id;
}

}  // namespace Script::Storages
