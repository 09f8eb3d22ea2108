#include "game/data/catalogue/LoadableObjectsDictionary.h"

// Every entry is a two-digit position, the part word and a fraction or costume word. The costume
// entries are the parts of the skins (SkinStorage): Toadmaker is skin 1, Mime 2, 13th 3, Baby the
// parts of skin 4 ("Sucker"), Introvert 5.
namespace Script::Pools::LoadableObjectsDictionary {

const std::vector<std::string>& LoadableBodies::Addresses() {
    static const std::vector<std::string> addresses{
        "01_BodieGerman",  "02_BodieGerman", "03_BodieGerman",    "04_BodieGerman", "05_BodieGerman",
        "06_BodieUSA",     "07_BodieUSSR",   "08_BodieUSSR",      "09_BodieUSSR",   "10_BodieEngland",
        "11_BodieEngland", "12_BodieUSA",    "13_BodieUSA",       "14_BodieBaby",   "15_BodieToadmaker",
        "16_Bodie13th",    "17_BodieMime",   "18_BodieIntrovert",
    };
    return addresses;
}

const std::vector<std::string>& LoadableHats::Addresses() {
    static const std::vector<std::string> addresses{
        "01_HatGerman",  "02_HatGerman",  "03_HatGerman",  "04_HatGerman", "05_HatUSA",
        "06_HatUSA",     "07_HatUSSR",    "08_HatUSSR",    "09_HatUSSR",   "10_HatUSSR",
        "11_HatEngland", "12_HatEngland", "13_HatEngland", "00_HatVIP",
    };
    return addresses;
}

const std::vector<std::string>& LoadableHeads::Addresses() {
    // Head 6 is a spare that no map or skin refers to.
    static const std::vector<std::string> addresses{
        "01_Head_German", "02_Head_USA",  "03_Head_USSR", "04_Head_England", "05_Head_Mask",
        "06_Head_Spare",  "07_Head_Baby", "08_Head_13th", "09_Head_Mime",    "10_Head_Toadmaker",
    };
    return addresses;
}

const std::vector<std::string>& LoadableLegs::Addresses() {
    static const std::vector<std::string> addresses{
        "01_LegsGerman",    "02_LegsGerman", "03_LegsGerman", "04_LegsGerman",    "05_LegsGerman",
        "06_LegsUSA",       "07_LegsUSSR",   "08_LegsUSSR",   "09_LegsUSSR",      "10_LegsEngland",
        "11_LegsEngland",   "12_LegsUSA",    "13_LegsBaby",   "14_LegsIntrovert", "15_Legs13th",
        "16_LegsToadmaker", "17_LegsMime",
    };
    return addresses;
}

}  // namespace Script::Pools::LoadableObjectsDictionary
