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

}  // namespace

Outcome<bool> LogRules::ReportError(const Credentials& credentials, const LogRequest& request) {
    if (request.id.empty() || request.id.size() > 64) {
        return Fail(ErrorCode::BadRequest, "id must be 1 to 64 characters");
    }
    const int64_t now = _context.clock.Now();
    if (!_reportLimit.Allow(LimitKey(credentials), now)) {
        return Fail(ErrorCode::RateLimited, "too many error reports from this device");
    }
    auto transaction = _context.storage.Write();
    storage::ErrorReportRow report;
    report.id = request.id;
    report.profileId = Authentication::ProfileOf(*transaction, credentials.token);
    report.deviceId = Cut(credentials.deviceId, 128);
    report.method = Cut(request.method, 16);
    report.uri = Cut(Redaction::Redact(request.uri), 2048);
    report.requestJson = Cut(Redaction::Redact(request.requestJson), MaxTextLength);
    report.errorMessage = Cut(Redaction::Redact(request.errorMessage), MaxTextLength);
    report.receivedAt = now;
    const bool stored = transaction->InsertErrorReport(report);
    if (stored) {
        transaction->TrimLogs(Economy::MaxErrorReports, Economy::MaxTimingRows);
    }
    transaction->Commit();
    return stored;
}

Outcome<bool> LogRules::StoreTimings(const Credentials& credentials, const LogTimeRequest& request) {
    const int64_t now = _context.clock.Now();
    if (!_timingLimit.Allow(LimitKey(credentials), now)) {
        return Fail(ErrorCode::RateLimited, "too many timing batches from this device");
    }
    std::vector<storage::TimingRow> rows;
    const std::size_t count = std::min(request.items.size(), Economy::MaxTimingItemsPerBatch);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const LogTimeRequestItem& item = request.items[i];
        // The path may carry a query; only the path itself is kept.
        const std::string_view path = std::string_view(item.path).substr(0, item.path.find('?'));
        rows.push_back({Cut(item.method, 16), Cut(path, 256), std::max(item.duration, 0)});
    }
    auto transaction = _context.storage.Write();
    const auto profileId = Authentication::ProfileOf(*transaction, credentials.token);
    transaction->InsertTimings(profileId, now, rows);
    transaction->TrimLogs(Economy::MaxErrorReports, Economy::MaxTimingRows);
    transaction->Commit();
    return true;
}

}  // namespace backend::rules
