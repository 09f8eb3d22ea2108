/*
 * Hands each input from libFuzzer to CheckRoomMessages through RunOne and returns its result.
 */
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/checks/FuzzCheck.h"
#include "tests/fuzz/checks/RoomMessagesCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return fuzz_checks::RunOne(&fuzz_checks::CheckRoomMessages, data, size);
}
