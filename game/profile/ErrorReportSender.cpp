/*
 * Queues error reports and posts them one by one from a coroutine loop. Add puts a serialised
 * report into a shared State and starts Run when no loop is active; Run posts the head of the
 * queue, then removes it or waits and tries again, and ends once nothing is pending. Both the
 * sender and the loop hold State by shared_ptr, so a loop still suspended when the sender is
 * destroyed keeps valid data.
 */
#include "game/profile/ErrorReportSender.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/async/Delay.h"
#include "engine/async/OperationCanceledException.h"
#include "engine/core/Log.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/profile/HeaderConstants.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {
namespace {

// An empty text counts as blank, since all_of holds on an empty range. The unsigned char parameter
// matters: std::isspace is undefined for most negative values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

struct ErrorReportSender::State {
    struct Report {
        std::string id;
        std::string body;
        std::string token;
    };

    // Weak: a send in flight holds this state, and the client must not end up owned by its own transfer.
    std::weak_ptr<engine::http::HttpClient> client;
    std::size_t capacity;
    std::chrono::milliseconds retryWait;
    std::chrono::milliseconds rateLimitedWait;
    std::deque<Report> pending;
    // Mirrors the ids in `pending`, so Add finds a duplicate without a scan; a change to one must
    // be made to the other.
    std::unordered_set<std::string> pendingIds;
    bool running = false;
    bool stopped = false;
    engine::CancellationTokenSource stop;

    // Looks the report up by id instead of popping the head, because Add may have pushed it out
    // during the send and another report may now be first.
    void Remove(const std::string& id) {
        const auto found =
            std::find_if(pending.begin(), pending.end(), [&](const Report& r) { return r.id == id; });
        if (found != pending.end()) {
            pending.erase(found);
        }
        pendingIds.erase(id);
    }

    void Clear() {
        pending.clear();
        pendingIds.clear();
    }
};

ErrorReportSender::ErrorReportSender(std::shared_ptr<engine::http::HttpClient> client, std::size_t capacity,
                                     std::chrono::milliseconds retryWait,
                                     std::chrono::milliseconds rateLimitedWait)
    : _state(std::make_shared<State>()) {
    _state->client = std::move(client);
    // At 0 the loop in Add would call front() on an empty queue, so the smallest capacity is 1.
    _state->capacity = std::max<std::size_t>(capacity, 1);
    _state->retryWait = retryWait;
    _state->rateLimitedWait = rateLimitedWait;
}

ErrorReportSender::~ErrorReportSender() {
    Stop();
}

void ErrorReportSender::Add(LogRequest report, std::string userToken) {
    State& state = *_state;
    if (state.stopped || state.pendingIds.contains(report.id)) {
        return;
    }
    while (state.pending.size() >= state.capacity) {
        engine::Log::Warning("[BackendRepository] Error report {0} dropped: {1} reports are waiting already",
                             state.pending.front().id, state.pending.size());
        state.pendingIds.erase(state.pending.front().id);
        state.pending.pop_front();
    }
    std::string id = report.id;
    state.pendingIds.insert(id);
    // The body is serialised once here, so a retry posts the same text.
    state.pending.push_back({std::move(id), RecordJson::ToText(report), std::move(userToken)});
    if (!state.running) {
        Run(_state);
    }
}

void ErrorReportSender::Stop() {
    // Set before the cancel, so that the loop finds it when its send or wait is interrupted.
    _state->stopped = true;
    _state->Clear();
    _state->stop.Cancel();
}

std::size_t ErrorReportSender::Pending() const {
    return _state->pending.size();
}

engine::Task<> ErrorReportSender::Run(std::shared_ptr<State> state) {
    // Cleared however the loop ends, also when its frame is dropped with the runtime.
    struct Running {
        State& state;
        explicit Running(State& s) : state(s) { state.running = true; }
        ~Running() { state.running = false; }
    } running(*state);

    while (!state->stopped && !state->pending.empty()) {
        if (Managers::GlobalCancellationToken::IsCancellationRequested()) {
            state->Clear();
            co_return;
        }
        // A copy: the report may be pushed out of the queue while it is in flight.
        const State::Report report = state->pending.front();
        engine::http::HttpRequest request = engine::http::HttpRequest::Post(Path, report.body);
        if (!IsBlank(report.token)) {
            request.WithHeader(HeaderConstants::UserTokenHeader, report.token);
        }
        request.cancellation = state->stop.Token();

        engine::Task<engine::http::HttpResponse> sending;
        {
            // Not held across the wait.
            const std::shared_ptr<engine::http::HttpClient> client = state->client.lock();
            if (!client) {
                // The queue is kept; `running` falls back to false, so a later Add starts the loop
                // anew.
                co_return;
            }
            sending = client->SendAsync(std::move(request));
        }
        // Stays empty when the send throws, which the checks below treat like a 503: keep the
        // report and wait.
        std::optional<int> status;
        try {
            status = (co_await sending).status;
        } catch (...) {
            // No answer: tried again below.
        }
        if (state->stopped) {
            co_return;
        }
        if (status && *status >= 200 && *status <= 299) {
            state->Remove(report.id);
            continue;
        }
        const bool rateLimited = status && *status == 429;
        // A 404 removes the report here, while 429, 503 or no answer fall through to the wait and
        // leave it queued.
        if (status && *status >= 400 && *status <= 499 && !rateLimited) {
            engine::Log::Warning(
                "[BackendRepository] Error report {0} refused with status {1}; not sent again", report.id,
                *status);
            state->Remove(report.id);
            continue;
        }
        try {
            const auto wait = rateLimited ? state->rateLimitedWait : state->retryWait;
            co_await engine::Delay(static_cast<int>(wait.count()), state->stop.Token());
        } catch (const engine::OperationCanceledException&) {
            co_return;
        }
    }
}

}  // namespace Script::Profile
