#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/rules/AdRewardVerifier.h"
#include "backend/rules/Clock.h"
#include "backend/rules/ReceiptVerifier.h"
#include "backend/rules/SocialTokenVerifier.h"
#include "backend/storage/Storage.h"

namespace backend::rules {

struct RulesSettings {
    // Accepted application versions by OsType (1 Android, 2 iOS); entries are prefixes.
    std::map<int32_t, std::vector<std::string>> acceptedVersions{};
    // An end report sooner than this after the start earns nothing (the battle cannot have been played).
    int32_t minFightSeconds = 10;
    bool allowMultiPlayer = true;
    bool allowFaceBook = true;
    // The configured "X-ApiKey": a report that quotes it is stored with it redacted.
    std::string apiKey{};
    // New profiles one device may import an hour and one caller address a minute (an import needs no
    // token, and each is a write).
    int32_t importsPerDevice = 10;
    int32_t importsPerAddress = 120;
};

// What every rule works with. The references outlive the rules.
struct RulesContext {
    storage::Storage& storage;
    const Clock& clock;
    const SocialTokenVerifier& socialTokens;
    const ReceiptVerifier& receipts;
    const AdRewardVerifier& adRewards;
    RulesSettings settings{};
};

// What a request says about its sender, from its headers.
struct Credentials {
    std::string token{};  // "X-UserToken"; empty when absent
    // Tokens::Hash(token), when the request's thread computed it ahead (the writer's time is the scarce
    // one); absent, it is computed where needed.
    std::optional<storage::TokenHash> tokenHash{};
    std::string deviceId{};  // "X-DeviceId"; recorded, never a login
    // The caller's IP address from the connection (empty in-process): the key of per-caller limits that
    // a client cannot choose.
    std::string remoteAddress{};
};

}  // namespace backend::rules
