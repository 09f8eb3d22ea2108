/*
 * Runs a background thread that empties the timing queue and posts its entries in size-limited
 * batches. Run drains the queue, SplitIntoBatches cuts the result and SendLogTimeToServer posts
 * one batch at a time; the first failure ends the round and sends the rest back through Requeue.
 * Stop signals twice, since the stop token wakes only the waits, while a send is given the token
 * of _sendCancel.
 */
#include "game/profile/LogSenderWorker.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "engine/core/Log.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/HeaderConstants.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile {
namespace {

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

LogSenderWorker::LogSenderWorker(std::shared_ptr<LogTimeQueue> queue,
                                 std::shared_ptr<engine::http::HttpClient> client,
                                 std::chrono::milliseconds wait)
    : _queue(std::move(queue)), _client(std::move(client)), _wait(wait) {
    // Started in the body, once the other members are built, because Run uses them at once;
    // _thread is also declared last.
    _thread = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
}

LogSenderWorker::~LogSenderWorker() {
    Stop();
}

void LogSenderWorker::Stop() {
    // After the first call the thread is joined and no longer joinable, so a second call, such as
    // the destructor's, returns here.
    if (!_thread.joinable()) {
        return;
    }
    _thread.request_stop();  // wakes a wait through the stop token
    _sendCancel.Cancel();
    _thread.join();
}

void LogSenderWorker::Wait(const std::stop_token& stop) {
    // Nothing but a stop ends the wait early: entries queued meanwhile go with the next batch.
    std::unique_lock lock(_sleepMutex);
    // The constant false predicate sends spurious wake-ups back to waiting until the time is up.
    _wake.wait_for(lock, stop, _wait, [] { return false; });
}

void LogSenderWorker::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        if (Managers::GlobalCancellationToken::IsCancellationRequested()) {
            return;  // what is still queued is dropped with the process
        }
        if (_queue->IsEmpty()) {
            Wait(stop);
            continue;
        }
        std::vector<LogTimeRequestItem> taken = _queue->DrainAll();
        if (taken.empty()) {
            continue;
        }
        std::size_t dropped = 0;
        auto batches = SplitIntoBatches(std::move(taken), dropped);
        if (dropped > 0) {
            engine::Log::Warning("[LogSenderWorker] {0} timing entries too large to send were dropped",
                                 dropped);
        }
        // The quit signal stops the batches still to go as well: they stay queued and go with the process.
        const auto mayGoOn = [&stop] {
            return !stop.stop_requested() && !Managers::GlobalCancellationToken::IsCancellationRequested();
        };
        std::size_t sent = 0;
        // `sent` ends as the index of the first batch not accepted: if the second of three fails
        // it is 1, and batches 1 and 2 are put back.
        while (sent < batches.size() && mayGoOn() && SendLogTimeToServer(batches[sent])) {
            ++sent;
        }
        // Also true when every entry was dropped and there are no batches (0 == 0), so the loop
        // goes on without a wait.
        if (sent == batches.size()) {
            continue;
        }
        std::vector<LogTimeRequestItem> unsent;
        for (std::size_t i = sent; i < batches.size(); ++i) {
            std::move(batches[i].begin(), batches[i].end(), std::back_inserter(unsent));
        }
        _queue->Requeue(std::move(unsent));
        Wait(stop);
    }
}

std::vector<std::vector<LogTimeRequestItem>> LogSenderWorker::SplitIntoBatches(
    std::vector<LogTimeRequestItem> items, std::size_t& dropped) {
    // The body is {"items":[...]}: the frame, then each entry's text with a comma between.
    constexpr std::size_t Frame = sizeof(R"({"items":[]})") - 1;
    std::vector<std::vector<LogTimeRequestItem>> batches;
    std::size_t bytes = Frame;
    dropped = 0;
    for (LogTimeRequestItem& item : items) {
        const std::size_t size = RecordJson::ToText(item).size();
        if (Frame + size > MaxBatchBytes) {
            ++dropped;
            continue;
        }
        // The extra 1 is the comma. Two entries of 20000 bytes: the first gives 12 + 20000 =
        // 20012, the second would make 40013, over 32768, so it opens a new batch.
        const bool fits =
            !batches.empty() && batches.back().size() < MaxBatchItems && bytes + 1 + size <= MaxBatchBytes;
        if (!fits) {
            batches.emplace_back();
            bytes = Frame;
        }
        bytes += (batches.back().empty() ? 0 : 1) + size;
        batches.back().push_back(std::move(item));
    }
    return batches;
}

bool LogSenderWorker::SendLogTimeToServer(const std::vector<LogTimeRequestItem>& requests) {
    const LogTimeRequest body{.items = requests};
    engine::http::HttpRequest request = engine::http::HttpRequest::Post(Path, RecordJson::ToText(body));
    const std::string token = Utils::ProjectPrefsV2::ThreadSafeProfileToken();
    if (!IsBlank(token)) {
        request.WithHeader(HeaderConstants::UserTokenHeader, token);
    }
    request.cancellation = _sendCancel.Token();
    try {
        return _client->Send(std::move(request)).IsSuccessStatusCode();
    } catch (...) {
        // An exception from the send becomes a plain failure; one that escaped the thread's
        // function would end the process through std::terminate.
        return false;
    }
}

}  // namespace Script::Profile
