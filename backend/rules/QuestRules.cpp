/*
 * Starts quest days, reports their state and pays finished quests. Get opens a write session only
 * when asked to change the day; PickUp always does. Both build their answer with StateOf inside
 * the same session, after any changes and before the commit, so the client sees the new list and
 * balances at once.
 */
#include "backend/rules/QuestRules.h"

#include "backend/rules/CallerSession.h"
#include "backend/rules/Economy.h"
#include "backend/rules/ProfileView.h"
#include "backend/rules/Tokens.h"

namespace backend::rules {

using namespace Script::Profile;

void QuestRules::StartDay(storage::Transaction& transaction, int64_t profileId, int64_t day) {
    std::vector<storage::QuestRow> quests;
    // Positions number the quests in template order, starting at 0.
    int32_t position = 0;
    for (const Economy::QuestTemplate& quest : Economy::DailyQuests) {
        storage::QuestRow row;
        // Ids are new each day, so a pick-up that names a replaced quest finds nothing instead of
        // hitting today's quest of the same type.
        row.id = Tokens::NewId();
        row.profileId = profileId;
        row.day = day;
        row.position = position++;
        row.type = quest.type;
        row.target = quest.target;
        row.reward = quest.reward;
        quests.push_back(std::move(row));
    }
    transaction.StartQuestDay(profileId, day, quests);
}

DailyQuestsResponse QuestRules::StateOf(storage::Transaction& transaction, int64_t profileId,
                                        int64_t now) const {
    // The time left runs to the next UTC midnight: at now = 867600 the day is 10, and 11 * 86400 -
    // 867600 leaves 82800 seconds.
    const int64_t today = Economy::DayOf(now);
    const auto day = transaction.LoadQuestDay(profileId);

    DailyQuestsResponse response;
    // A day that is over has no seconds left: the client then asks for the next one.
    response.secondsLeft =
        day.has_value() && *day == today ? static_cast<int32_t>((today + 1) * 86400 - now) : 0;
    for (const storage::QuestRow& quest : transaction.LoadQuests(profileId)) {
        if (quest.picked) {
            continue;
        }
        response.items.push_back(DailyQuestsResponseItem{quest.id, static_cast<DailyQuestType>(quest.type),
                                                         quest.reward, quest.target, quest.progress});
    }
    response.wallet = ProfileView::Wallets(transaction, profileId);
    return response;
}

Outcome<DailyQuestsResponse> QuestRules::Get(const Credentials& credentials,
                                             std::optional<bool> tryChangeDay) {
    const bool changeDay = tryChangeDay.value_or(false);
    auto opened =
        changeDay ? CallerSession::Write(_context, credentials) : CallerSession::Read(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();
    if (!changeDay) {
        return StateOf(session.Tx(), session.ProfileId(), now);
    }

    const int64_t today = Economy::DayOf(now);
    const auto day = session.Tx().LoadQuestDay(session.ProfileId());
    // Only an older day is replaced. If the clock steps back, a stored day ahead of today stays,
    // and its quests keep their progress.
    const bool changed = !day.has_value() || *day < today;
    if (changed) {
        StartDay(session.Tx(), session.ProfileId(), today);
    }
    DailyQuestsResponse response = StateOf(session.Tx(), session.ProfileId(), now);
    // A resent change (its answer was lost) finds the day already started: it succeeded all the same.
    response.successChangeDay = true;
    session.Commit();
    return response;
}

// Picking a quest twice succeeds both times but pays once: the second call skips the payment and
// answers with the current state. The day is not checked, so a finished quest can still be picked
// after midnight until StartDay replaces it.
Outcome<DailyQuestsResponse> QuestRules::PickUp(const Credentials& credentials,
                                                const PickUpDailyQuestRequest& request) {
    auto opened = CallerSession::Write(_context, credentials);
    if (!opened.Ok()) {
        return opened.Error();
    }
    CallerSession& session = opened.Value();
    const int64_t now = _context.clock.Now();

    std::optional<storage::QuestRow> quest;
    for (storage::QuestRow& row : session.Tx().LoadQuests(session.ProfileId())) {
        if (row.id == request.questId) {
            quest = std::move(row);
        }
    }
    if (!quest.has_value()) {
        return Fail(ErrorCode::NotYours, "no such quest among the caller's", "Quest not found");
    }
    if (!quest->picked) {
        if (quest->progress < quest->target) {
            return Fail(ErrorCode::Conflict, "the quest is not finished", "Quest not finished yet");
        }
        // The credit depends on the mark taking effect, and both share one transaction, so a
        // reward is neither paid twice nor lost between the two steps.
        if (session.Tx().MarkQuestPicked(session.ProfileId(), quest->id)) {
            session.Tx().Credit(session.ProfileId(), Economy::Soft, quest->reward);
        }
    }
    DailyQuestsResponse response = StateOf(session.Tx(), session.ProfileId(), now);
    session.Commit();
    return response;
}

}  // namespace backend::rules
