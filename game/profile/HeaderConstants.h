#pragma once

namespace Script::Profile {

// The names of the headers that go with every backend request.
struct HeaderConstants {
    static constexpr const char* ApiKeyHeader = "X-ApiKey";
    static constexpr const char* ApiVersionHeader = "X-AppVersion";
    static constexpr const char* DeviceIdHeader = "X-DeviceId";
    static constexpr const char* GameVersionHeader = "X-GameVersion";
    static constexpr const char* UserTokenHeader = "X-UserToken";
};

}  // namespace Script::Profile
