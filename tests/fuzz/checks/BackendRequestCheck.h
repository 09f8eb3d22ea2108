#pragma once

#include <string_view>

namespace fuzz_checks {

// The backend's whole request path in this process (ApiService::Handle on a database of its own).
//
// An input is one to four requests, each written as HTTP/1.1 would carry it and separated by a line
// "%%":
//   POST /api/fight/start?query
//   X-ApiKey: ...            (any of X-ApiKey, X-AppVersion, X-GameVersion, X-DeviceId, X-UserToken,
//   Remote-Address: ...       and the connection's address; other lines are ignored)
//
//   {"body": ...}
// In every part "@token", "@character", "@fight" and "@proof" stand for the token and character id of
// the player the database was seeded with, a fight of that character started and the fight's proof, so
// a kept input replays in any process.
//
// What must hold for each request: the answer is an envelope ({"data", "success", "error"} with a
// success or an error of the expected shapes) under a status the path can answer; no request fails
// with the internal-error code; and a refused request leaves the database exactly as it was.
void CheckBackendRequest(std::string_view input);

}  // namespace fuzz_checks
