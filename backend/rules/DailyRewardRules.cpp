/*
 * Grants the daily reward. StateOf derives from the stored day and streak whether a reward is due
 * and which number it has; Apply claims it, pays it, stores the new day and streak, and answers
 * with the profile either way.
 */
#include "backend/rules/DailyRewardRules.h"

#include "backend/rules/CallerSession.h"
#include "backend/rules/Economy.h"
#include "backend/rules/ProfileView.h"

namespace backend::rules {

DailyRewardRules::State DailyRewardRules::StateOf(const storage::ProfileRow& profile, int64_t today) {
    if (profile.dailyRewardDay == today) {
        return State{false, std::max(profile.dailyRewardStreak, 1)};
    }
    // With streak 3 taken on day 100, day 101 offers number 4, while day 102 falls through to
    // number 1.
    if (profile.dailyRewardDay == today - 1) {
        return State{true, profile.dailyRewardStreak + 1};
    }
    return State{true, 1};
}

Outcome<Script::Profile::GetProfileResponseDto> DailyRewardRules::Apply(const Credentials& credentials) {
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    const int64_t today = Economy::DayOf(now);

    const State state = StateOf(session.Profile(), today);
    // The claim must succeed before the credit: it is keyed by day and profile, so a refused claim
    // pays nothing.
    if (state.available && session.Tx().TryClaim("daily_reward", today, session.ProfileId(), now)) {
        session.Tx().Credit(session.ProfileId(), Economy::Soft, Economy::DailyReward(state.dayNumber));
        session.Profile().dailyRewardDay = today;
        session.Profile().dailyRewardStreak = state.dayNumber;
        session.Tx().SaveProfile(session.Profile());
    }
    auto response = ProfileView::Response(session.Tx(), session.ProfileId(), credentials.token, now);
    session.Commit();
    return response;
}

}  // namespace backend::rules
