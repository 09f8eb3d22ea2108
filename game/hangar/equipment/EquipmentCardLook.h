#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/VardleButtonBase.h"

namespace Script::Ui::Hangar::Equipment {

// What every equipment card draws the same way, whatever its item: picture, name, price with its
// currency icon, lock with its level-to-open label, and the one click handler of the select button.
// A widget the template lacks (a null handle) is skipped.
class EquipmentCardLook {
  public:
    struct Widgets {
        engine::Ref<engine::ui::Image> picture;
        engine::Ref<engine::ui::Text> name;
        engine::Ref<engine::ui::Image> lock;
        engine::Ref<engine::ui::Image> currency;
        engine::Ref<engine::ui::Text> price;
        engine::Ref<engine::ui::Text> levelToOpen;
        engine::Ref<Utils::Input::VardleButtonBase> button;
    };

    struct Look {
        std::string spriteName;
        std::string name;
        int price = 0;
        bool owned = false;
        bool locked = false;
        int levelToOpen = 0;
    };

    static std::string LevelPostfix(int level, bool owned);
    static void LogMissing(std::string_view kind, int id, int level);
    // Not owned and the player's level below the level the item opens at.
    static bool IsLocked(bool owned, int levelToOpen);
    // Empty when not locked, else the localized "level_short" and the level.
    static std::string LevelToOpenText(bool locked, int levelToOpen);

    // Draws the look; the button then carries `click` alone.
    static void Apply(const Widgets& widgets, const Look& look, std::function<void()> click);

    // The first row with the id (and the level), null when there is none.
    template <typename Row>
    static const Row* FindItem(const std::vector<Row>& rows, int id) {
        for (const Row& row : rows) {
            if (row.Id == id) {
                return &row;
            }
        }
        return nullptr;
    }
    template <typename Row>
    static const Row* FindLevel(const std::vector<Row>& rows, int id, int level) {
        for (const Row& row : rows) {
            if (row.Id == id && row.Level == level) {
                return &row;
            }
        }
        return nullptr;
    }

    // The look of a levelled item from its level row: the picture by `selected`, the name with the
    // Roman level of an owned item, the lock by the row's LevelToOpen.
    template <typename LevelRow>
    static Look OfLevel(const LevelRow& row, const std::string& itemName, int price, bool owned,
                        bool selected) {
        Look look;
        look.spriteName = selected ? row.SelectedSpriteName : row.DeselectedSpriteName;
        look.name = itemName + LevelPostfix(row.Level, owned);
        look.price = price;
        look.owned = owned;
        look.locked = IsLocked(owned, row.LevelToOpen);
        look.levelToOpen = row.LevelToOpen;
        return look;
    }

    // The look of item `id` at `level` from its catalogue lists; without a row, the error
    // "Can't find <kind> <id> <level>" is logged and there is none. The price is the level row's, or the
    // item row's with `itemPrice`.
    template <class Item, class Level>
    static std::optional<Look> OfCatalogue(const std::vector<Item>& items, const std::vector<Level>& levels,
                                           int id, int level, bool owned, bool selected,
                                           std::string_view kind, std::string Item::*name,
                                           bool itemPrice = false) {
        const Item* item = FindItem(items, id);
        const Level* row = FindLevel(levels, id, level);
        if (item == nullptr || row == nullptr) {
            LogMissing(kind, id, level);
            return std::nullopt;
        }
        int price = row->Price;
        if constexpr (requires { item->Price; }) {
            if (itemPrice) {
                price = item->Price;
            }
        }
        return OfLevel(*row, item->*name, price, owned, selected);
    }

    // The profile widgets redraw, then the equipment state is entered again.
    static void RedrawEquipment();
};

}  // namespace Script::Ui::Hangar::Equipment
