#include "game/content/GameContent.h"

#include "engine/sdk/InAppStore.h"
#include "game/content/Characters.h"
#include "game/content/Hangar.h"
#include "game/content/Legacy.h"
#include "game/content/LegacyBattle.h"
#include "game/content/Loader.h"
#include "game/content/Maps.h"
#include "game/services/InApProducts.h"
#include "game/services/vibration/Vibration.h"

namespace Script::Content {

void InitializeServices() {
    Utils::Vibration::Vibration::Initialize();
    RegisterStoreCatalogue();
}

void RegisterStoreCatalogue() {
    // What the store's console lists: the products under their Android ids at their table prices.
    std::vector<engine::sdk::StoreCatalogueEntry> catalogue;
    for (const IAp::Product& product : IAp::InApProducts::Products()) {
        catalogue.push_back({product.KeyAndroid, product.PriceDecimal()});
    }
    engine::sdk::InAppStore::Instance().SetCatalogue(std::move(catalogue));
}

void RegisterGameContent() {
    // Registration order is the build order: the loader first (index 0), the hangar, then the maps.
    RegisterLoaderScene();
    RegisterHangarScene();
    RegisterCharacters();
    RegisterMapScenes();
    RegisterLegacyScenes();
    RegisterLegacyBattleScenes();
}

}  // namespace Script::Content
