/*
 * Drives the backend from tests, either in process or over loopback HTTP. The helpers of Caller
 * build a request and hand it to Call, which InProcessBackend turns into an ApiRequest for the
 * service and WireCaller sends with headers; both give back a status and parsed JSON. A fight
 * needs an order of calls: NewPlayer yields the token, the start returns a serverId, and the end
 * carries the proof made from it. NewPlayer and the profile readers throw when a step fails, while
 * Get and Post return the answer for the test to judge.
 */
#include "tests/backend/BackendTestKit.h"

#include <stdexcept>

#include "backend/rules/Tokens.h"
#include "game/profile/records/Hasher.h"
#include "tests/support/PlayerImport.h"

namespace backend_tests {

// Gives 0 for a body without an error object and also for an error without a code, so 0 alone does
// not prove success.
int Answer::Code() const {
    if (!json.is_object() || !json.contains("error") || !json["error"].is_object()) {
        return 0;
    }
    return json["error"].value("code", 0);
}

int32_t Answer::Balance(const nlohmann::json& wallets, int32_t type) {
    for (const auto& wallet : wallets) {
        if (wallet.at("type") == type) {
            return wallet.at("value").get<int32_t>();
        }
    }
    // Throws because a returned 0 would look like an empty wallet.
    throw std::runtime_error("no wallet of type " + std::to_string(type));
}

nlohmann::json NewPlayerImport(const std::string& name) {
    return test_support::NewPlayerImportBody(name);
}

std::string NewFightId() {
    return backend::rules::Tokens::NewId();
}

// Depends on the serverId from the start answer, so a fight's proof can be made only after its
// start.
std::string ProofOf(const std::string& serverId) {
    return Script::Profile::Hasher::Hash(serverId);
}

// The hash is a JSON value, so a test can also send null or another type in place of a proof.
nlohmann::json EndFightBody(const std::string& fightId, const std::string& characterId,
                            const nlohmann::json& hash, bool isWin, int32_t frags, int32_t damage) {
    return {{"onlineRoomName", ""}, {"isWin", isWin},  {"frags", frags},         {"damage", damage},
            {"matchMode", 2},       {"playerTeam", 1}, {"isOnlineMatch", false}, {"characterId", characterId},
            {"id", fightId},        {"hash", hash},    {"playersCount", 3}};
}

// A quantity of 0 keeps its row, so the list has three rows whatever the counts.
nlohmann::json StartFightBody(const std::string& fightId, const std::string& characterId, int32_t grenades,
                              int32_t aids, int32_t armors) {
    return {{"id", fightId},
            {"characterId", characterId},
            {"equipment",
             {{{"type", 3}, {"price", 20}, {"quantity", grenades}},
              {{"type", 2}, {"price", 10}, {"quantity", aids}},
              {{"type", 1}, {"price", 25}, {"quantity", armors}}}}};
}

Answer Caller::Get(const std::string& target, const std::string& token) {
    return Call("GET", target, {}, token, {});
}

Answer Caller::Post(const std::string& target, const nlohmann::json& body, const std::string& token) {
    return Call("POST", target, body.dump(), token, {});
}

std::string Caller::NewPlayer(const std::string& deviceId, int32_t fraction) {
    // Goes through Call directly because Post passes no device id.
    const Answer imported = Call("POST", "/api/auth/import", NewPlayerImport().dump(), {}, deviceId);
    if (!imported.Ok()) {
        throw std::runtime_error("import failed: " + imported.json.dump());
    }
    const std::string token = imported.Data().at("token");
    // Creation needs the token from the import; a token is returned only once both steps have
    // succeeded.
    const Answer created = Post("/api/character/create", {{"fraction", fraction}}, token);
    if (!created.Ok()) {
        throw std::runtime_error("character creation failed: " + created.json.dump());
    }
    return token;
}

nlohmann::json Caller::Profile(const std::string& token) {
    const Answer answer = Get("/api/auth", token);
    if (!answer.Ok()) {
        throw std::runtime_error("profile load failed: " + answer.json.dump());
    }
    return answer.Data();
}

// Loads the profile anew at each call, so a changed selection is seen.
std::string Caller::CharacterId(const std::string& token) {
    const nlohmann::json profile = Profile(token);
    for (const auto& character : profile.at("player").at("characters")) {
        if (character.at("isSelected").get<bool>()) {
            return character.at("id");
        }
    }
    throw std::runtime_error("no selected character");
}

int32_t Caller::Soft(const std::string& token) {
    return Answer::Balance(Profile(token).at("player").at("wallets"), 1);
}

Answer Caller::PlayFight(const std::string& token, const std::string& fightId, bool isWin) {
    const std::string character = CharacterId(token);
    const Answer started = Post("/api/fight/start", StartFightBody(fightId, character), token);
    // A refused start is returned as it is and no end is posted, as there is no serverId to prove.
    if (!started.Ok()) {
        return started;
    }
    return Post("/api/fight/end",
                EndFightBody(fightId, character, ProofOf(started.Data().at("serverId")), isWin), token);
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "backend-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters, so it needs a writable string, and
    // the path is taken only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    _path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, remove_all reports a failed deletion there instead of throwing, and an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

InProcessBackend::InProcessBackend(int32_t minFightSeconds) {
    std::string pattern = (std::filesystem::temp_directory_path() / "backend-rules-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    _folder = pattern;
    // Created before the service, which is built on this clock.
    _clock = std::make_shared<backend::rules::ManualClock>(StartTime);
    backend::rules::RulesSettings settings;
    settings.acceptedVersions = {{1, {"1.0.", "1.1."}}, {2, {"1.1."}}};
    settings.minFightSeconds = minFightSeconds;
    settings.apiKey = ApiKey;
    _service = std::make_unique<test_support::InProcessService>(
        backend::storage::sqlite::SqliteStorage::Options{(_folder / "backend.db").string()}, *_clock,
        SdkSecret, settings, ApiKey);
}

InProcessBackend::~InProcessBackend() {
    // The service goes first because its database file lies in the folder and could still be open
    // during the removal.
    _service.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

// Fills in the key and versions of an ordinary client. A test can alter the returned request and
// pass it to Send.
backend::http::ApiRequest InProcessBackend::Request(const std::string& method, const std::string& target,
                                                    const std::string& body, const std::string& token,
                                                    const std::string& deviceId) const {
    backend::http::ApiRequest request;
    request.method = method;
    const auto question = target.find('?');
    request.path = target.substr(0, question);
    // "/api/x?a=1" gives the path "/api/x" and the query "a=1". Without a question mark the case
    // is needed: npos + 1 wraps to 0, and substr would copy the whole target into the query.
    request.query = question == std::string::npos ? std::string() : target.substr(question + 1);
    request.body = body;
    request.apiKey = ApiKey;
    request.appVersion = "1.1";
    request.gameVersion = GameVersion;
    request.deviceId = deviceId;
    request.userToken = token;
    return request;
}

Answer InProcessBackend::Send(const backend::http::ApiRequest& request) {
    const backend::http::ApiAnswer answer = _service->api.Handle(request);
    // With exceptions off, a body that is not JSON becomes a discarded value instead of a throw,
    // so the status can still be checked.
    return Answer{answer.status, nlohmann::json::parse(answer.body, nullptr, false)};
}

Answer InProcessBackend::Call(const std::string& method, const std::string& target, const std::string& body,
                              const std::string& token, const std::string& deviceId) {
    return Send(Request(method, target, body, token, deviceId));
}

// Default headers carry the same key and versions that InProcessBackend puts into its requests.
WireCaller::WireCaller(uint16_t port) : _client("127.0.0.1", port) {
    _client.SetDefaultHeader("X-ApiKey", ApiKey);
    _client.SetDefaultHeader("X-AppVersion", "1.1");
    _client.SetDefaultHeader("X-GameVersion", GameVersion);
}

Answer WireCaller::Call(const std::string& method, const std::string& target, const std::string& body,
                        const std::string& token, const std::string& deviceId) {
    std::vector<test_support::LoopbackHttpClient::Header> headers;
    // An empty token or device id sends no header at all, rather than one with an empty value.
    if (!token.empty()) {
        headers.emplace_back("X-UserToken", token);
    }
    if (!deviceId.empty()) {
        headers.emplace_back("X-DeviceId", deviceId);
    }
    const auto response = _client.Send(method, target, body, headers);
    return Answer{response.status, nlohmann::json::parse(response.body, nullptr, false)};
}

}  // namespace backend_tests
