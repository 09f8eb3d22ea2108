/*
 * Turns an exception caught around a callback into one error log line. Report takes the reason
 * from Describe and, when a component is given, its type from TypeName.
 */
#include "engine/core/CallbackGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
std::string CallbackGuard::Describe(const std::exception_ptr& error) {
    try {
        // An exception_ptr can't be inspected directly, so it is thrown again and sorted by type.
        // It must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string CallbackGuard::TypeName(const Component& component) {
    // Component is polymorphic, so typeid on the reference yields the derived type.
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter. If demangling
    // fails, the raw name is returned.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void CallbackGuard::Report(const Component* component, std::string_view name,
                           std::exception_ptr error) noexcept {
    // The report itself must never throw: it runs where the engine has nobody left to tell.
    try {
        const std::string reason = Describe(error);
        if (component == nullptr) {
            Log::Error("[Runtime] {0} failed: {1}", name, reason);
            return;
        }
        Log::Error("[Runtime] {0} of {1} on '{2}' failed: {3}", name, TypeName(*component), component->Name(),
                   reason);
    } catch (...) {
    }
}

}  // namespace engine
