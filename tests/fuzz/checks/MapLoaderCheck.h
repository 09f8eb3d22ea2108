#pragma once

#include <string_view>

namespace fuzz_checks {

// The map loader (MapLoader::LoadFromText), which reads the assets/maps/*.json files, in a scene of
// its own per input.
//
// What must hold: a text the loader refuses builds nothing at all; a text it takes builds one root
// object per entry of "objects", named and ordered as there, plus the "Navigation" root when the map
// asks for a mesh.
void CheckMapLoader(std::string_view input);

}  // namespace fuzz_checks
