#pragma once

#include <memory>
#include <string>

#include "backend/BackendOptions.h"
#include "backend/rules/Clock.h"

namespace backend {

// The whole server, wired: storage, rules, pipeline and HTTP server. `main` runs one; tests run one in
// their own process when they need to set the clock.
class BackendService {
  public:
    // Opens (and migrates) the database; throws when it cannot. The clock defaults to the system's.
    explicit BackendService(BackendOptions options, std::shared_ptr<const rules::Clock> clock = nullptr);
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    void Start();
    void Stop();
    std::string Url() const;
    uint16_t Port() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace backend
