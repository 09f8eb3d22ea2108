/*
 * Takes in error reports and timing batches from clients. Both entry points charge the device and
 * address limiters first, so a refused post never opens a write transaction. What passes is cut to
 * column sizes, and the free text of a report is also redacted. The profile is looked up inside
 * the same transaction that inserts the rows and trims the log tables, and nothing is kept until
 * the commit.
 */
#include "backend/rules/LogRules.h"

#include <algorithm>

#include "backend/rules/Authentication.h"
#include "backend/rules/Economy.h"
#include "backend/rules/Redaction.h"

namespace backend::rules {

using namespace Script::Profile;

namespace {

std::string Cut(std::string_view text, std::size_t length) {
    return std::string(text.substr(0, length));
}

// The key a device's posts are counted under; posts without a device id share one.
std::string LimitKey(const Credentials& credentials) {
    return credentials.deviceId.empty() ? std::string("-") : Cut(credentials.deviceId, 128);
}

// Both limits count every post: the device's, and its address's (which no header can change).
bool Allow(RateLimiter& byDevice, RateLimiter& byAddress, const Credentials& credentials, int64_t now) {
    // Two separate results instead of one && over the calls: short-circuiting would leave the
    // address uncounted whenever the device is refused.
    const bool deviceAllowed = byDevice.Allow(LimitKey(credentials), now);
    const bool addressAllowed = byAddress.Allow(credentials.remoteAddress, now);
    return deviceAllowed && addressAllowed;
}

}  // namespace

Outcome<bool> LogRules::ReportError(const Credentials& credentials, const LogRequest& request) {
    // An overlong id is refused and not cut, because two ids sharing their first 64 characters
    // would then pass for the same report.
    if (request.id.empty() || request.id.size() > 64) {
        return Fail(ErrorCode::BadRequest, "id must be 1 to 64 characters");
    }
    const int64_t now = _context.clock.Now();
    if (!Allow(_reportLimit, _reportAddressLimit, credentials, now)) {
        return Fail(ErrorCode::RateLimited, "too many error reports from this device or address");
    }
    auto transaction = _context.storage.Write();
    storage::ErrorReportRow report;
    report.id = request.id;
    report.profileId = Authentication::ProfileOf(*transaction, credentials);
    report.deviceId = Cut(credentials.deviceId, 128);
    report.method = Cut(request.method, 16);
    const std::string& apiKey = _context.settings.apiKey;
    // Redact before cutting: a cut through the middle of a key or token would leave a fragment
    // that no longer matches.
    report.uri = Cut(Redaction::Redact(request.uri, apiKey), 2048);
    report.requestJson = Cut(Redaction::Redact(request.requestJson, apiKey), MaxTextLength);
    report.errorMessage = Cut(Redaction::Redact(request.errorMessage, apiKey), MaxTextLength);
    report.receivedAt = now;
    const bool stored = transaction->InsertErrorReport(report);
    // A repeated id adds no row, so there is nothing to trim.
    if (stored) {
        transaction->TrimLogs(Economy::MaxErrorReports, Economy::MaxTimingRows);
    }
    transaction->Commit();
    return stored;
}

Outcome<int32_t> LogRules::StoreTimings(const Credentials& credentials, const LogTimeRequest& request) {
    const int64_t now = _context.clock.Now();
    if (!Allow(_timingLimit, _timingAddressLimit, credentials, now)) {
        return Fail(ErrorCode::RateLimited, "too many timing batches from this device or address");
    }
    std::vector<storage::TimingRow> rows;
    const std::size_t count = std::min(request.items.size(), Economy::MaxTimingItemsPerBatch);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Without a '?' find gives npos and substr keeps the whole path; "/a/b?x=1" gives 4 and
        // keeps "/a/b".
        const LogTimeRequestItem& item = request.items[i];
        // The path may carry a query; only the path itself is kept.
        const std::string_view path = std::string_view(item.path).substr(0, item.path.find('?'));
        rows.push_back({Cut(item.method, 16), Cut(path, 256), std::max(item.duration, 0)});
    }
    auto transaction = _context.storage.Write();
    const auto profileId = Authentication::ProfileOf(*transaction, credentials);
    transaction->InsertTimings(profileId, now, rows);
    transaction->TrimLogs(Economy::MaxErrorReports, Economy::MaxTimingRows);
    transaction->Commit();
    return static_cast<int32_t>(count);
}

}  // namespace backend::rules
