#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The appearance parts that a CharacterViewMap's part ids refer to. Part id n (from 1) names entry n
// of the list, loaded from the resource folder of its kind followed by the entry ("Bodies/06_BodieUSA").
namespace Script::Pools::LoadableObjectsDictionary {

// Resource folder "Bodies/"; 18 entries.
class LoadableBodies {
  public:
    static const std::vector<std::string>& Addresses();
};

// Resource folder "Hats/"; 14 entries, the last of them the crown.
class LoadableHats {
  public:
    // The hat id the crown puts on.
    static constexpr int32_t VipHatId = 14;

    static const std::vector<std::string>& Addresses();
};

// Resource folder "Heads/"; 10 entries.
class LoadableHeads {
  public:
    static const std::vector<std::string>& Addresses();
};

// Resource folder "Legs/"; 17 entries.
class LoadableLegs {
  public:
    static const std::vector<std::string>& Addresses();
};

}  // namespace Script::Pools::LoadableObjectsDictionary
