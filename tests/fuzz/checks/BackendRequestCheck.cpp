/*
 * Turns one fuzz input into a short series of API requests, runs them against a backend inside
 * this process and checks every answer. The backend is seeded once with a player, a character and
 * a started fight, and the seeded file is kept as a template to go back to. Around each request
 * the database content is hashed over a separate connection, so that a refused request which still
 * changed something is noticed. Requests of one input build on each other, while an input that
 * changed the database is followed by a restart from the template.
 */
#include "tests/fuzz/checks/BackendRequestCheck.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/http/ApiService.h"
#include "backend/rules/Clock.h"
#include "backend/rules/GameRules.h"
#include "backend/rules/ReceiptVerifier.h"
#include "backend/rules/RulesContext.h"
#include "backend/rules/SocialTokenVerifier.h"
#include "backend/storage/sqlite/SqliteStorage.h"
#include "game/profile/records/Hasher.h"
#include "tests/fuzz/checks/FuzzCheck.h"
#include "tests/support/InProcessService.h"
#include "tests/support/PlayerImport.h"

namespace fuzz_checks {
namespace {

using backend::http::ApiAnswer;
using backend::http::ApiRequest;

// Open gives this key to the service and Request sends it while seeding. A fuzzed request has to
// carry it in its own X-ApiKey header, because ParseRequest fills in no defaults.
constexpr const char* ApiKey = "fuzzkey";
constexpr const char* SdkSecret = "fuzz-sdk-secret";
// The manual clock starts here at every Open and nothing in this code moves it, so time does not
// make two runs of an input differ.
constexpr int64_t StartTime = 1704110400;
// Compared with the code inside the error object of the answer, not with the HTTP status.
constexpr int InternalErrorCode = 500;
constexpr std::size_t MaxRequests = 4;
// Long-lived state outside the database (rate-limit windows) is dropped this often, so what one input
// meets depends on few inputs before it.
constexpr int InputsPerRestart = 256;

// FNV-1a over bytes, as a building block of the content checksum.
uint64_t Fnv(const void* data, std::size_t size, uint64_t hash = 1469598103934665603ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Passing an earlier result as `hash` continues it over further bytes. With size 0 the loop
    // does not run and the hash comes back unchanged, so the null pointer SQLite returns for an
    // empty or NULL column is not read.
    for (std::size_t index = 0; index < size; ++index) {
        hash = (hash ^ bytes[index]) * 1099511628211ull;
    }
    return hash;
}

// A read connection of its own on the backend's file: the content checksum sees every commit.
class ContentReader {
  public:
    explicit ContentReader(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the database to read it");
        }
        // Waits up to 5 seconds for a lock held by the backend's connection instead of failing at
        // once.
        sqlite3_busy_timeout(_db, 5000);
        // The table names are read once, so the reader has to be opened after the tables exist.
        // The sort matters because Checksum mixes the tables in this order.
        Each("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", [this](sqlite3_stmt* row) {
            _tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
        });
    }
    ~ContentReader() { sqlite3_close(_db); }
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    // Every table's rows, each row hashed and the hashes summed: the same content gives the same value
    // whatever order the rows come in.
    uint64_t Checksum() {
        uint64_t total = 0;
        // One read transaction around all the tables, so they are hashed as of the same moment
        // even if a commit lands in between.
        Exec("BEGIN");
        for (const std::string& table : _tables) {
            // Starting from the table's name ties the rows to their table: the same row in another
            // table gives another total.
            uint64_t tableSum = Fnv(table.data(), table.size());
            Each("SELECT * FROM \"" + table + "\"", [&tableSum](sqlite3_stmt* row) {
                uint64_t hash = 1469598103934665603ull;
                for (int column = 0; column < sqlite3_column_count(row); ++column) {
                    // The type is hashed along with the bytes because the integer 1 and the text
                    // "1" both read as the same blob. It must be asked for before
                    // sqlite3_column_blob, which may convert the value and leave the type
                    // undefined.
                    const int type = sqlite3_column_type(row, column);
                    hash = Fnv(&type, sizeof type, hash);
                    const auto* bytes = sqlite3_column_blob(row, column);
                    hash = Fnv(bytes, static_cast<std::size_t>(sqlite3_column_bytes(row, column)), hash);
                }
                // Unsigned addition wraps around and ignores the order of rows. Two equal rows
                // both count, whereas with XOR they would cancel out.
                tableSum += hash;
            });
            // Makes the position of a table count: sums 2 and 3 give 2 * 31 + 3 = 65, while 3 and
            // 2 give 95.
            total = total * 31 + tableSum;
        }
        Exec("COMMIT");
        return total;
    }

  private:
    void Exec(const char* sql) {
        if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("checksum read failed: ") + sqlite3_errmsg(_db));
        }
    }
    void Each(const std::string& sql, const std::function<void(sqlite3_stmt*)>& onRow) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("checksum read failed: ") + sqlite3_errmsg(_db));
        }
        int result = SQLITE_OK;
        // The row handed to `onRow` is valid just until the next step, so the callback has to copy
        // what it wants to keep.
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            onRow(statement);
        }
        // Finalized before the result is examined, so a failed read releases its statement too.
        // Ending with anything but SQLITE_DONE means that rows may be missing, and a partial
        // checksum must not be used.
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE) {
            throw std::runtime_error(std::string("checksum read failed: ") + sqlite3_errmsg(_db));
        }
    }

    sqlite3* _db = nullptr;
    std::vector<std::string> _tables;
};

// The pipeline and its rules on a database of this process, with a seeded player.
class Backend {
  public:
    Backend() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-backend-XXXXXX").string();
        // mkdtemp replaces the trailing X characters inside `pattern` itself, which is why the
        // folder is taken from it afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        _folder = pattern;
        Open();
        Seed();
        // The database is closed before it is copied, so that what is still in the write-ahead log
        // gets into the main file. The template is that one file without its log.
        Close();
        std::filesystem::copy_file(Working(), Template());
        Open();
    }
    ~Backend() {
        Close();
        std::error_code ignored;
        // The error_code form does not throw on a file system error, which matters in a
        // destructor.
        std::filesystem::remove_all(_folder, ignored);
    }

    ApiAnswer Handle(const ApiRequest& request) const { return _service->api.Handle(request); }
    const backend::http::Route* Find(std::string_view path) const { return _service->api.Find(path); }
    uint64_t Checksum() { return _reader->Checksum(); }

    // Back to the seeded database and fresh in-memory state.
    void Restart() {
        // The connections must be gone before the file under them is overwritten. The token, ids
        // and proof stay as they are, since the template was copied after they were collected.
        Close();
        std::filesystem::copy_file(Template(), Working(), std::filesystem::copy_options::overwrite_existing);
        Open();
    }

    const std::string& Token() const { return _token; }
    const std::string& CharacterId() const { return _characterId; }
    const std::string& FightId() const { return _fightId; }
    const std::string& Proof() const { return _proof; }

    ApiRequest Request(std::string method, std::string path, std::string body) const {
        ApiRequest request;
        request.method = std::move(method);
        request.path = std::move(path);
        request.body = std::move(body);
        // These values fill in a complete, accepted client for the seeding calls. The user token
        // is whatever `_token` holds at the moment, which is empty during the import.
        request.apiKey = ApiKey;
        request.appVersion = "1.1";
        request.gameVersion = "1.1.0";
        request.deviceId = "fuzz-device";
        request.userToken = _token;
        request.remoteAddress = "127.0.0.1";
        return request;
    }

  private:
    std::filesystem::path Working() const { return _folder / "backend.db"; }
    std::filesystem::path Template() const { return _folder / "seeded.db"; }

    void Open() {
        // The order matters: the service is given a reference to the clock, and the reader opens
        // the file read-only, so it cannot create it and needs the service to have done so.
        _clock = std::make_unique<backend::rules::ManualClock>(StartTime);
        // No background checkpoints: the log stays small (every input that writes is followed by a
        // restart, whose close checkpoints), and a connection held only by a thread that is starting
        // or ending is invisible to the per-input leak check, which then reports it as leaked.
        backend::storage::sqlite::SqliteStorage::Options options{Working().string()};
        options.checkpointInterval = std::chrono::hours(24);
        backend::rules::RulesSettings settings;
        settings.acceptedVersions = {{1, {"1.0.", "1.1."}}, {2, {"1.1."}}};
        // The clock stands still, so the seeded fight has a measured length of 0 seconds, and no
        // minimum above that could be met.
        settings.minFightSeconds = 0;
        _service =
            std::make_unique<test_support::InProcessService>(options, *_clock, SdkSecret, settings, ApiKey);
        _reader = std::make_unique<ContentReader>(Working());
    }

    void Close() {
        // Taken down in the reverse order of Open, so the clock outlives the service that refers
        // to it.
        _reader.reset();
        _service.reset();
        _clock.reset();
        std::error_code ignored;
        // A log left behind would belong to the old content, while Restart puts another database
        // file under the same name. Missing files are no error here.
        std::filesystem::remove(Working().string() + "-wal", ignored);
        std::filesystem::remove(Working().string() + "-shm", ignored);
    }

    nlohmann::json Data(const ApiRequest& request) const {
        const ApiAnswer answer = _service->api.Handle(request);
        // Parsing with exceptions turned off gives a discarded value for invalid text; it is not
        // an object, so it ends in the same error as a refused request.
        const auto json = nlohmann::json::parse(answer.body, nullptr, false);
        if (!json.is_object() || !json.value("success", false)) {
            throw std::runtime_error("seeding " + request.path + " failed: " + answer.body);
        }
        return json.at("data");
    }

    void Seed() {
        // The steps depend on each other: the import yields the token that the later requests
        // send, the new character appears in the profile, and the fight needs that character's id.
        _token.clear();
        const nlohmann::json import = test_support::NewPlayerImportBody("Player_100001");
        _token = Data(Request("POST", "/api/auth/import", import.dump())).at("token");
        Data(Request("POST", "/api/character/create", R"({"fraction":0})"));
        const nlohmann::json profile = Data(Request("GET", "/api/auth", ""));
        for (const auto& character : profile.at("player").at("characters")) {
            // The selected character is the one that `@character` stands for in the inputs.
            if (character.at("isSelected").get<bool>()) {
                _characterId = character.at("id");
            }
        }
        _fightId = "0123456789abcdef0123456789abcdef";
        const nlohmann::json start = {
            {"id", _fightId}, {"characterId", _characterId}, {"equipment", nlohmann::json::array()}};
        // The proof is the hash of the server id returned when the fight starts. Inputs can name
        // it as `@proof`, as they could not work out the value themselves.
        _proof = Script::Profile::Hasher::Hash(
            Data(Request("POST", "/api/fight/start", start.dump())).at("serverId").get<std::string>());
    }

    std::filesystem::path _folder;
    std::unique_ptr<backend::rules::ManualClock> _clock;
    std::unique_ptr<test_support::InProcessService> _service;
    std::unique_ptr<ContentReader> _reader;
    std::string _token;
    std::string _characterId;
    std::string _fightId;
    std::string _proof;
};

Backend& TheBackend() {
    // Built and seeded on first use and then kept for the whole process, so the cost of seeding is
    // not paid per input.
    static Backend backend;
    return backend;
}

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, as it would then match without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string Substituted(std::string_view part, const Backend& backend) {
    std::string text(part);
    // Placeholders are plain text matches without a word boundary: `@fighter` becomes the fight id
    // followed by "er".
    ReplaceAll(text, "@token", backend.Token());
    ReplaceAll(text, "@character", backend.CharacterId());
    ReplaceAll(text, "@fight", backend.FightId());
    ReplaceAll(text, "@proof", backend.Proof());
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        // The cast is needed because std::tolower is undefined for negative char values, which
        // arbitrary input bytes can produce.
        if (std::tolower(static_cast<unsigned char>(a[index])) !=
            std::tolower(static_cast<unsigned char>(b[index]))) {
            return false;
        }
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // The carriage return is cut at the end alone, so lines ending in CRLF read like lines ending
    // in LF. The result still points into the caller's text.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// One request of the input; absent headers stay empty, as the server leaves them.
ApiRequest ParseRequest(std::string_view text, const Backend& backend) {
    ApiRequest request;
    const auto lineEnd = text.find('\n');
    const std::string_view first = Trimmed(text.substr(0, lineEnd));
    // Without a line break the whole text is the request line, and headers and body stay empty.
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);

    const auto space = first.find(' ');
    request.method = std::string(first.substr(0, space));
    // Placeholders are filled in before the split at the question mark, so they work in path and
    // query alike. For example, `GET /a?b=@fight` gives the path `/a` and the query `b=` with the
    // fight id.
    const std::string target =
        space == std::string_view::npos ? std::string() : Substituted(first.substr(space + 1), backend);
    const auto question = target.find('?');
    request.path = target.substr(0, question);
    request.query = question == std::string::npos ? std::string() : target.substr(question + 1);

    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A blank line ends the headers, and so does one of just spaces, tabs or a carriage
        // return. What follows is the body.
        if (Trimmed(line).empty()) {
            break;
        }
        // Split at the first colon, so a value may contain more of them. A line without a colon is
        // skipped, and when a header is repeated the last one counts.
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trimmed(line.substr(0, colon));
        std::string value = Substituted(Trimmed(line.substr(colon + 1)), backend);
        if (SameName(name, "X-ApiKey")) {
            request.apiKey = std::move(value);
        } else if (SameName(name, "X-AppVersion")) {
            request.appVersion = std::move(value);
        } else if (SameName(name, "X-GameVersion")) {
            request.gameVersion = std::move(value);
        } else if (SameName(name, "X-DeviceId")) {
            request.deviceId = std::move(value);
        } else if (SameName(name, "X-UserToken")) {
            request.userToken = std::move(value);
        } else if (SameName(name, "Remote-Address")) {
            request.remoteAddress = std::move(value);
        }
    }
    request.body = Substituted(text, backend);
    return request;
}

std::vector<std::string_view> SplitRequests(std::string_view input) {
    std::vector<std::string_view> parts;
    constexpr std::string_view Separator = "\n%%\n";
    // Cuts at most three times, leaving the rest for the last part: with five requests in the
    // input, the fourth part holds the last two and the separator between them. An empty input
    // still gives one empty part.
    while (parts.size() + 1 < MaxRequests) {
        const auto at = input.find(Separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + Separator.size());
    }
    parts.push_back(input);
    return parts;
}

// Answers whether the request was refused; throws Violation when the answer is not a well-formed one.
bool CheckAnswer(const ApiRequest& request, const ApiAnswer& answer, const backend::http::Route* route) {
    const std::string where = request.method + " " + request.path + ": ";
    const auto json = nlohmann::json::parse(answer.body, nullptr, false);
    Require(json.is_object(), where + "the answer is not a JSON object: " + answer.body);
    // The size check together with the three names means exactly these members and no others.
    Require(json.size() == 3 && json.contains("data") && json.contains("success") && json.contains("error"),
            where + "the envelope lacks data, success or error, or has more: " + answer.body);
    Require(json["success"].is_boolean(), where + "success is no boolean: " + answer.body);
    const bool success = json["success"].get<bool>();
    if (success) {
        Require(answer.status == 200, where + "a success under HTTP " + std::to_string(answer.status));
        Require(json["error"].is_null(), where + "a success with an error: " + answer.body);
        Require(!json["data"].is_null(), where + "a success without data: " + answer.body);
        return false;
    }

    Require(json["data"].is_null(), where + "a failure with data: " + answer.body);
    const auto& error = json["error"];
    Require(error.is_object() && error.size() == 3 && error.contains("code") &&
                error["code"].is_number_integer() && error.contains("developerMsg") &&
                error["developerMsg"].is_string() && error.contains("userMsg") &&
                error["userMsg"].is_string(),
            where + "the error is not {code, developerMsg, userMsg}: " + answer.body);
    const auto code = error["code"].get<int64_t>();
    Require(code > 0, where + "a failure without a positive code: " + answer.body);
    Require(code != InternalErrorCode, where + "an unexpected exception (code 500): " + answer.body);

    static const std::set<int> GatewayStatuses{400, 401, 404};
    // The cases go from general to special: an unknown path, then a known path with the wrong
    // method, then a refusal by the route itself. The later ones read `route`, so the null case
    // must come first.
    if (route == nullptr) {
        Require(answer.status == 404, where + "an unknown path under HTTP " + std::to_string(answer.status));
    } else if (route->method != request.method) {
        // Log routes report a wrong method as HTTP 405, the others as HTTP 200 with the failure in
        // the body.
        Require(answer.status == (route->isLog ? 405 : 200),
                where + "a wrong method under HTTP " + std::to_string(answer.status));
    } else if (route->isLog) {
        Require(answer.status >= 400 && answer.status < 600,
                where + "a refused log request under HTTP " + std::to_string(answer.status));
    } else {
        Require(answer.status == 200 || GatewayStatuses.contains(answer.status),
                where + "a refused game request under HTTP " + std::to_string(answer.status));
    }
    return true;
}

// With FUZZ_KEEP_ANSWERS naming a folder, every answer is written there too (one file per request,
// its first line the method and path): the client targets' seeds are answers of the seeded server.
void KeepAnswer(const ApiRequest& request, const ApiAnswer& answer) {
    // The variable is read once, at the first answer, so setting it later in the process has no
    // effect.
    static const char* folder = std::getenv("FUZZ_KEEP_ANSWERS");
    if (folder == nullptr) {
        return;
    }
    // The numbering runs through the whole process and starts at 1 again in the next one, which
    // overwrites files of the same name.
    static int kept = 0;
    std::ofstream file(std::filesystem::path(folder) / ("answer-" + std::to_string(++kept)),
                       std::ios::binary);
    file << request.method << ' ' << request.path << '\n' << answer.body;
}

}  // namespace

void CheckBackendRequest(std::string_view input) {
    Backend& backend = TheBackend();
    static int inputs = 0;
    // The first restart of this kind comes before input 256 is handled, the next before input 512.
    if (++inputs % InputsPerRestart == 0) {
        backend.Restart();
    }

    bool changed = false;
    for (const std::string_view part : SplitRequests(input)) {
        const ApiRequest request = ParseRequest(part, backend);
        // Taken anew for each request, because an earlier request of the same input may rightly
        // have changed the database.
        const uint64_t before = backend.Checksum();
        const ApiAnswer answer = backend.Handle(request);
        // Written before the answer is checked, so an answer that fails the check is kept as well.
        KeepAnswer(request, answer);
        const bool refused = CheckAnswer(request, answer, backend.Find(request.path));
        const uint64_t after = backend.Checksum();
        if (refused) {
            Require(after == before, request.method + " " + request.path +
                                         ": a refused request changed the database: " + answer.body);
        }
        // Collected over all requests, with the restart left until after the loop, so that a later
        // request still meets what an earlier one stored.
        changed = changed || after != before;
    }
    // The next input starts from the seeded database again.
    if (changed) {
        backend.Restart();
    }
}

}  // namespace fuzz_checks
