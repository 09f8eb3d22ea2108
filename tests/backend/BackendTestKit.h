#pragma once

// Helpers shared by the backend's tests: one answer type for both ways of reaching the server (the
// pipeline in this process, or the real executable over loopback), request bodies the client would
// send, and the values the client derives (the fight proof).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/http/ApiService.h"
#include "backend/rules/Clock.h"
#include "backend/rules/GameRules.h"
#include "backend/rules/StandInSigner.h"
#include "backend/storage/sqlite/SqliteStorage.h"
#include "tests/support/InProcessService.h"
#include "tests/support/LoopbackHttpClient.h"

namespace backend_tests {

inline constexpr const char* ApiKey = "testkey";
inline constexpr const char* SdkSecret = "test-sdk-secret";
inline constexpr const char* GameVersion = "1.1.0";
// Monday 1 January 2024, 12:00 UTC.
inline constexpr int64_t StartTime = 1704110400;

// Ad reward confirmations the backend must refuse, each with what is wrong with it.
struct RefusedConfirmation {
    const char* what;
    std::string confirmation;
};
inline std::vector<RefusedConfirmation> RefusedAdConfirmations() {
    namespace StandInSigner = backend::rules::StandInSigner;
    return {
        {"no confirmation", ""},
        {"signed under another secret", StandInSigner::SignAdReward("another-secret", "reward-1")},
        {"a forged signature", "ad1.reward-1." + std::string(64, '0')},
        {"a social token", StandInSigner::SignSocialToken(SdkSecret, "reward-1")},
        {"a store receipt", StandInSigner::SignReceipt(SdkSecret, "reward-1", "x")},
    };
}

struct Answer {
    int status = 0;
    nlohmann::json json{};

    bool Ok() const { return status == 200 && json.is_object() && json.value("success", false); }
    // The envelope's error code; 0 for a success or an answer without an envelope.
    int Code() const;
    const nlohmann::json& Data() const { return json.at("data"); }
    // The balance of one currency (1 soft, 2 talent points, 3 hard) in a wallet array.
    static int32_t Balance(const nlohmann::json& wallets, int32_t type);
};

// The import body of a device that never had the offline game.
nlohmann::json NewPlayerImport(const std::string& name = "Player_100001");
std::string NewFightId();
std::string ProofOf(const std::string& serverId);
nlohmann::json EndFightBody(const std::string& fightId, const std::string& characterId,
                            const nlohmann::json& hash, bool isWin = true, int32_t frags = 3,
                            int32_t damage = 2500);
nlohmann::json StartFightBody(const std::string& fightId, const std::string& characterId,
                              int32_t grenades = 0, int32_t aids = 0, int32_t armors = 0);

// A caller of some server: what every test scenario needs, whichever way it reaches the server.
class Caller {
  public:
    virtual ~Caller() = default;
    virtual Answer Call(const std::string& method, const std::string& target, const std::string& body,
                        const std::string& token, const std::string& deviceId) = 0;

    Answer Get(const std::string& target, const std::string& token = {});
    Answer Post(const std::string& target, const nlohmann::json& body, const std::string& token = {});

    // A new player with one character of `fraction`; answers its token.
    std::string NewPlayer(const std::string& deviceId = {}, int32_t fraction = 0);
    std::string CharacterId(const std::string& token);
    nlohmann::json Profile(const std::string& token);
    int32_t Soft(const std::string& token);
    // A whole battle: start, end with the right proof. Answers the end's answer.
    Answer PlayFight(const std::string& token, const std::string& fightId, bool isWin = true);
};

// The pipeline and rules in this process, on a database of its own, with a clock the test moves.
class InProcessBackend : public Caller {
  public:
    explicit InProcessBackend(int32_t minFightSeconds = 0);
    ~InProcessBackend() override;

    Answer Call(const std::string& method, const std::string& target, const std::string& body,
                const std::string& token, const std::string& deviceId) override;
    // Sends a request exactly as built (headers and all).
    Answer Send(const backend::http::ApiRequest& request);
    backend::http::ApiRequest Request(const std::string& method, const std::string& target,
                                      const std::string& body, const std::string& token = {},
                                      const std::string& deviceId = {}) const;

    backend::rules::ManualClock& Clock() { return *_clock; }
    backend::storage::Storage& Storage() { return _service->storage; }
    const backend::http::ApiService& Api() const { return _service->api; }
    std::string DatabasePath() const { return (_folder / "backend.db").string(); }

  private:
    std::filesystem::path _folder;
    std::shared_ptr<backend::rules::ManualClock> _clock;
    std::unique_ptr<test_support::InProcessService> _service;
};

// The real server over one keep-alive connection.
class WireCaller : public Caller {
  public:
    explicit WireCaller(uint16_t port);
    Answer Call(const std::string& method, const std::string& target, const std::string& body,
                const std::string& token, const std::string& deviceId) override;
    test_support::LoopbackHttpClient& Client() { return _client; }

  private:
    test_support::LoopbackHttpClient _client;
};

// A temporary folder removed with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

}  // namespace backend_tests
