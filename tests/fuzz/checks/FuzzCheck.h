#pragma once

// What every parser that reads outside input must do for any input at all, as checks a fuzz target runs
// on each input and the normal test suite runs on the seed corpus and on every input a fuzz run once
// broke. A check returns when the input was handled as it should be, and throws Violation when not.
// Anything else it lets out (an exception of another type, a crash, a read past the input) is a fault
// too: the fuzz target turns an escaping exception into an abort.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_checks {

// A property that an input broke.
class Violation : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Throws Violation(`what`) unless `holds`.
void Require(bool holds, std::string_view what);

using Check = void (*)(std::string_view input);

struct Target {
    // The fuzz executable is "fuzz_" + name; its seed corpus is corpus/<name>, its kept inputs
    // regressions/<name>, its dictionary <dictionary>.dict.
    const char* name;
    Check check;
    const char* dictionary;
};

// Every fuzz target, in the order the fuzz script runs them.
const std::vector<Target>& Targets();

// The body of LLVMFuzzerTestOneInput: runs `check` on the input and aborts, after saying why, when it
// throws anything. libFuzzer then keeps the input as a crash.
int RunOne(Check check, const uint8_t* data, std::size_t size);

}  // namespace fuzz_checks
