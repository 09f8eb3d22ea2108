/*
 * Builds one object of each rule group from the same RulesContext, so a caller that holds this
 * struct can reach them all.
 */
#pragma once

#include "backend/rules/AuthRules.h"
#include "backend/rules/CharacterRules.h"
#include "backend/rules/DailyRewardRules.h"
#include "backend/rules/FightRules.h"
#include "backend/rules/LeaderboardRules.h"
#include "backend/rules/LogRules.h"
#include "backend/rules/QuestRules.h"
#include "backend/rules/RulesContext.h"
#include "backend/rules/ShopRules.h"
#include "backend/rules/StoreRules.h"
#include "backend/rules/VersionRules.h"

namespace backend::rules {

// Every rule group over one context: what the routes call.
struct GameRules {
    // FightRules keeps a reference to the context, not a copy, so the context must outlive this
    // object. The initialisers follow the declaration order below, which is the order of
    // construction.
    explicit GameRules(RulesContext& context)
        : auth(context),
          characters(context),
          dailyReward(context),
          fights(context),
          leaderboards(context),
          logs(context),
          quests(context),
          shop(context),
          store(context),
          versions(context) {}

    AuthRules auth;
    CharacterRules characters;
    DailyRewardRules dailyReward;
    FightRules fights;
    LeaderboardRules leaderboards;
    LogRules logs;
    QuestRules quests;
    ShopRules shop;
    StoreRules store;
    VersionRules versions;
};

}  // namespace backend::rules
