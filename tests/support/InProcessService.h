#pragma once

#include <string>
#include <utility>

#include "backend/http/ApiService.h"
#include "backend/rules/Clock.h"
#include "backend/rules/GameRules.h"
#include "backend/rules/ReceiptVerifier.h"
#include "backend/rules/RulesContext.h"
#include "backend/rules/SocialTokenVerifier.h"
#include "backend/storage/sqlite/SqliteStorage.h"

namespace test_support {

// The backend's request pipeline and rules in this process, on one database file, with the local
// social-login, store and ad network stand-ins: what the rule tests and the request fuzzer send their
// requests through. The members are made in their order and go in the reverse one.
struct InProcessService {
    InProcessService(backend::storage::sqlite::SqliteStorage::Options storageOptions,
                     const backend::rules::Clock& clock, const std::string& sdkSecret,
                     backend::rules::RulesSettings settings, const std::string& apiKey)
        : storage(std::move(storageOptions)),
          social(sdkSecret),
          receipts(sdkSecret),
          adRewards(sdkSecret),
          context{storage, clock, social, receipts, adRewards, std::move(settings)},
          rules(context),
          api(backend::http::ApiSettings{apiKey}, rules, storage) {}

    backend::storage::sqlite::SqliteStorage storage;
    backend::rules::LocalSocialTokenVerifier social;
    backend::rules::LocalReceiptVerifier receipts;
    backend::rules::LocalAdRewardVerifier adRewards;
    backend::rules::RulesContext context;
    backend::rules::GameRules rules;
    backend::http::ApiService api;
};

}  // namespace test_support
