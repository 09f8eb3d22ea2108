#include "game/profile/LogSenderWorker.h"

#include <algorithm>
#include <cctype>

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
    _thread = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
}

LogSenderWorker::~LogSenderWorker() {
    Stop();
}

void LogSenderWorker::Stop() {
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
        std::vector<LogTimeRequestItem> batch = _queue->DrainAll();
        if (batch.empty()) {
            continue;
        }
        if (SendLogTimeToServer(batch)) {
            continue;
        }
        _queue->Requeue(std::move(batch));
        Wait(stop);
    }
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
        return false;
    }
}

}  // namespace Script::Profile
