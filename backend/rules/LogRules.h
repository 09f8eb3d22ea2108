#pragma once

#include "backend/rules/ApiError.h"
#include "backend/rules/RateLimiter.h"
#include "backend/rules/RulesContext.h"
#include "game/profile/records/WireRecords.h"

namespace backend::rules {

// The client's two reporting channels. Both take a token when there is one and work without it. Error
// reports are stored once per id, redacted and cut to size; timing batches are stored up to a cap per
// batch. Each device may post a limited number of each per minute, and so may each caller's address
// (with room for many devices behind one address), so that a client rotating its device id is still
// held; the tables keep only the newest rows. The client reads nothing of the answers but their status.
class LogRules {
  public:
    static constexpr int32_t PostsPerMinute = 120;
    static constexpr int32_t PostsPerMinutePerAddress = 600;
    static constexpr std::size_t MaxTextLength = 16 * 1024;

    explicit LogRules(RulesContext& context)
        : _context(context),
          _reportLimit(PostsPerMinute, 60),
          _timingLimit(PostsPerMinute, 60),
          _reportAddressLimit(PostsPerMinutePerAddress, 60),
          _timingAddressLimit(PostsPerMinutePerAddress, 60) {}

    // True when stored now, false when the id was stored before.
    Outcome<bool> ReportError(const Credentials& credentials, const Script::Profile::LogRequest& request);
    // Answers how many of the batch's entries were stored: all of them, or the first
    // Economy::MaxTimingItemsPerBatch of a longer batch (the answer then says what was kept; the client
    // sends shorter batches).
    Outcome<int32_t> StoreTimings(const Credentials& credentials,
                                  const Script::Profile::LogTimeRequest& request);

  private:
    RulesContext& _context;
    RateLimiter _reportLimit;
    RateLimiter _timingLimit;
    RateLimiter _reportAddressLimit;
    RateLimiter _timingAddressLimit;
};

}  // namespace backend::rules
