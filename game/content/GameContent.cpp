#include "game/content/GameContent.h"

#include "game/content/Characters.h"
#include "game/content/Hangar.h"
#include "game/content/Loader.h"
#include "game/content/Maps.h"
#include "game/services/vibration/Vibration.h"

namespace Script::Content {

void InitializeServices() {
    Utils::Vibration::Vibration::Initialize();
}

void RegisterGameContent() {
    // Registration order is the build order: the loader first (index 0), the hangar, then the maps.
    RegisterLoaderScene();
    RegisterHangarScene();
    RegisterCharacters();
    RegisterMapScenes();
}

}  // namespace Script::Content
