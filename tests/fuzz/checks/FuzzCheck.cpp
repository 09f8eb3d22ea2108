/*
 * Holds the table of fuzz targets and the runner that turns a check's outcome into what the fuzzer
 * can see. A check reports a broken property through Require, which throws Violation; RunOne
 * catches that or any other exception, prints its reason and aborts the process.
 */
#include "tests/fuzz/checks/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tests/fuzz/checks/BackendRequestCheck.h"
#include "tests/fuzz/checks/ClientEnvelopeCheck.h"
#include "tests/fuzz/checks/ClientRecordsCheck.h"
#include "tests/fuzz/checks/LocalizationTableCheck.h"
#include "tests/fuzz/checks/MapLoaderCheck.h"
#include "tests/fuzz/checks/PreferenceValuesCheck.h"
#include "tests/fuzz/checks/RoomMessagesCheck.h"

namespace fuzz_checks {

// The text is copied only on failure, so the exception does not depend on the caller's buffer.
void Require(bool holds, std::string_view what) {
    if (!holds) {
        throw Violation(std::string(what));
    }
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets{
        {"backend_request", &CheckBackendRequest, "wire"},
        {"client_envelope", &CheckClientEnvelope, "wire"},
        {"client_records", &CheckClientRecords, "wire"},
        {"localization_table", &CheckLocalizationTable, "localization"},
        {"preference_values", &CheckPreferenceValues, "preferences"},
        {"map_loader", &CheckMapLoader, "map"},
        {"room_messages", &CheckRoomMessages, "room"},
    };
    return targets;
}

int RunOne(Check check, const uint8_t* data, std::size_t size) {
    // The view covers the fuzzer's bytes without a copy: it may contain zero bytes and has no
    // terminator.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        // Violation derives from std::exception, so its handler must come first or a broken
        // property would be reported as an escaped exception.
        check(input);
    } catch (const Violation& violation) {
        std::fprintf(stderr, "property broken: %s\n", violation.what());
        std::abort();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exception escaped the parser: %s\n", error.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "an exception of unknown type escaped the parser\n");
        std::abort();
    }
    return 0;
}

}  // namespace fuzz_checks
