/*
 * Lists the running week's boards and pays out the places of the week before. PendingReward works
 * out what a profile is owed without writing anything, and ClaimReward calls it, records the claim
 * and credits the sum. Weeks are plain numbers, so the finished one is the current number minus 1.
 */
#include "backend/rules/LeaderboardRules.h"

#include <fmt/format.h>

#include "backend/rules/CallerSession.h"
#include "backend/rules/ProfileView.h"

namespace backend::rules {

using namespace Script::Profile;

namespace {

// The check in PendingReward and the claim in ClaimReward must use the same kind, or a paid reward
// would still look pending.
constexpr std::string_view ClaimKind = "leaderboard_reward";

struct Board {
    storage::ScoreKind kind;
    LeaderBoardItemType type;
    const char* title;
};

// Both the listing and the reward loop over this table, so a new row adds a board and its prize
// together.
constexpr Board AllBoards[] = {
    {storage::ScoreKind::Frags, LeaderBoardItemType::TotalFrags, "frags"},
    {storage::ScoreKind::Damage, LeaderBoardItemType::TotalDamage, "damage"},
};

LeaderBoardItemPosition PositionOf(const storage::ScoreRow& row, int64_t callerId) {
    LeaderBoardItemPosition position;
    position.place = row.place;
    position.playerName = row.name;
    position.value = fmt::format("{}", row.value);
    position.isCurrentPlayer = row.profileId == callerId;
    position.playerLevel = fmt::format("{}", Economy::LevelOf(row.experience));
    return position;
}

}  // namespace

std::optional<Economy::PlaceReward> LeaderboardRules::PendingReward(storage::Transaction& transaction,
                                                                    int64_t profileId, int64_t now) {
    const int64_t lastWeek = Economy::WeekOf(now) - 1;
    if (transaction.HasClaim(ClaimKind, lastWeek, profileId)) {
        return std::nullopt;
    }
    Economy::PlaceReward total;
    for (const Board& board : AllBoards) {
        const auto score = transaction.ScoreOf(profileId, lastWeek, board.kind);
        if (score.has_value()) {
            // Places on different boards add up into one reward, which is claimed as a whole.
            const Economy::PlaceReward reward = Economy::LeaderboardReward(score->place);
            total.soft += reward.soft;
            total.hard += reward.hard;
        }
    }
    // A profile without a prize looks the same as one that has already claimed, and no claim is
    // recorded for it.
    if (total.soft == 0 && total.hard == 0) {
        return std::nullopt;
    }
    return total;
}

Outcome<LeaderBoardResponse> LeaderboardRules::Boards(const Credentials& credentials) {
    auto opened = CallerSession::Read(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t week = Economy::WeekOf(_context.clock.Now());

    LeaderBoardResponse response;
    for (const Board& board : AllBoards) {
        LeaderBoardItem item;
        item.title = board.title;
        item.type = board.type;
        bool callerListed = false;
        for (const storage::ScoreRow& row :
             session.Tx().TopScores(week, board.kind, Economy::LeaderboardRows)) {
            item.positions.push_back(PositionOf(row, session.ProfileId()));
            callerListed = callerListed || row.profileId == session.ProfileId();
        }
        // A caller below the listed rows is added at the end with the real place: after 10 rows,
        // someone in place 57 becomes the eleventh.
        if (!callerListed) {
            if (const auto own = session.Tx().ScoreOf(session.ProfileId(), week, board.kind)) {
                item.positions.push_back(PositionOf(*own, session.ProfileId()));
            }
        }
        LeaderBoardItemLeaders leaders;
        // The leaders are last week's top three, unlike the positions above. With fewer than three
        // scores the remaining names stay empty.
        const auto lastWeek = session.Tx().TopScores(week - 1, board.kind, 3);
        leaders.gold = lastWeek.size() > 0 ? lastWeek[0].name : "";
        leaders.silver = lastWeek.size() > 1 ? lastWeek[1].name : "";
        leaders.bronze = lastWeek.size() > 2 ? lastWeek[2].name : "";
        item.leaders = std::move(leaders);
        response.items.push_back(std::move(item));
    }
    return response;
}

Outcome<ApplyLeaderBoardResponse> LeaderboardRules::ClaimReward(const Credentials& credentials) {
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();

    const auto pending = PendingReward(session.Tx(), session.ProfileId(), now);
    // The credit depends on TryClaim succeeding, so one week's reward is paid once. With nothing
    // pending the call still succeeds and returns the wallet.
    if (pending.has_value() &&
        session.Tx().TryClaim(ClaimKind, Economy::WeekOf(now) - 1, session.ProfileId(), now)) {
        session.Tx().Credit(session.ProfileId(), Economy::Soft, pending->soft);
        session.Tx().Credit(session.ProfileId(), Economy::Hard, pending->hard);
    }
    ApplyLeaderBoardResponse response;
    response.wallet = ProfileView::Wallets(session.Tx(), session.ProfileId());
    // False on every path, since nothing is left to claim after this call.
    response.isHaveLeaderBoardReward = false;
    session.Commit();
    return response;
}

}  // namespace backend::rules
