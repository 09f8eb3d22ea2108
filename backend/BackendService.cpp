/*
 * Builds the server's object graph from the options and forwards start, stop and address queries
 * to the HTTP server at its end. Requests enter through that server, pass to the API layer and
 * from there to the rules, which reach storage, clock and verifiers through a shared context.
 */
#include "backend/BackendService.h"

#include "backend/BackendLog.h"
#include "backend/http/ApiService.h"
#include "backend/http/HttpServer.h"
#include "backend/rules/GameRules.h"
#include "backend/storage/sqlite/SqliteStorage.h"

namespace backend {

// Member order matters: members are initialised as declared, and later ones are built from earlier
// ones. Destruction runs in reverse, so the server goes first and storage outlives the rules and
// the API.
struct BackendService::Parts {
    explicit Parts(BackendOptions settings, std::shared_ptr<const rules::Clock> givenClock)
        : options(std::move(settings)),
          clock(givenClock ? std::move(givenClock) : std::make_shared<rules::SystemClock>()),
          storage(storage::sqlite::SqliteStorage::Options{options.database, options.synchronous}),
          socialTokens(options.sdkSecret),
          receipts(options.sdkSecret),
          adRewards(options.sdkSecret),
          context{storage,
                  *clock,
                  socialTokens,
                  receipts,
                  adRewards,
                  rules::RulesSettings{options.acceptedVersions, options.minFightSeconds, true, true,
                                       options.apiKey, options.importsPerDevice, options.importsPerAddress}},
          rules(context),
          api(http::ApiSettings{options.apiKey, 64 * 1024, options.writeBatch}, rules, storage),
          server(ServerOptions(options), api) {}

    // Static because it runs while the members are still being built.
    static http::HttpServerOptions ServerOptions(const BackendOptions& options) {
        http::HttpServerOptions server;
        server.host = options.host;
        server.port = options.port;
        server.threads = options.threads;
        // Without a certificate `tls` keeps its default. Options that came through Parse have the
        // key whenever they have the certificate.
        if (!options.tlsCertificate.empty()) {
            server.tls = http::TlsFiles{options.tlsCertificate, options.tlsKey};
        }
        return server;
    }

    BackendOptions options;
    std::shared_ptr<const rules::Clock> clock;
    storage::sqlite::SqliteStorage storage;
    rules::LocalSocialTokenVerifier socialTokens;
    rules::LocalReceiptVerifier receipts;
    rules::LocalAdRewardVerifier adRewards;
    rules::RulesContext context;
    rules::GameRules rules;
    http::ApiService api;
    http::HttpServer server;
};

BackendService::BackendService(BackendOptions options, std::shared_ptr<const rules::Clock> clock)
    : _parts(std::make_unique<Parts>(std::move(options), std::move(clock))) {
    // The switch is process-wide, so with several services in one process the last one built
    // decides.
    BackendLog::SetAccessLogEnabled(_parts->options.accessLog);
    if (_parts->options.apiKey == BackendOptions::DefaultApiKey) {
        BackendLog::Warning("running with the default API key; pass --api-key outside local runs");
    }
    if (_parts->options.sdkSecret == BackendOptions::DefaultSdkSecret) {
        BackendLog::Warning("running with the default stand-in secret; pass --sdk-secret outside local runs");
    }
}

BackendService::~BackendService() {
    // Lets an owner drop the service without calling Stop first; the server is stopped while its
    // parts still exist.
    Stop();
}

void BackendService::Start() {
    _parts->server.Start();
}

void BackendService::Stop() {
    _parts->server.Stop();
    BackendLog::Flush();
}

std::string BackendService::Url() const {
    return _parts->server.Url();
}

uint16_t BackendService::Port() const {
    // Asked of the server because the configured port may be 0, meaning any free one.
    return _parts->server.Port();
}

}  // namespace backend
