/*
 * Converts JSON values to int for SetProperty and logs the values that do not convert. ToInt
 * signals a refusal by throwing; SetProperty catches it before its setter has run and passes the
 * message to LogSetPropertyError.
 */
#include "game/profile/Deserializable.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Log.h"

namespace Script::Profile {
namespace {

// The demangler allocates its result with malloc, hence std::free as the deleter. If it fails, the
// raw type name is used.
std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// The range is checked before the cast, because casting a double that int cannot hold is
// undefined. 2.9 gives 2, -2.9 gives -2.
int FromReal(double number) {
    if (!std::isfinite(number) || number < static_cast<double>(std::numeric_limits<int>::min()) ||
        number > static_cast<double>(std::numeric_limits<int>::max())) {
        throw std::out_of_range("the number does not fit an int");
    }
    return static_cast<int>(number);
}

}  // namespace

int Deserializable::ToInt(const Dictionary& value) {
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            throw std::out_of_range("the number does not fit an int");
        }
        return static_cast<int>(number);
    }
    if (value.is_number()) {
        return FromReal(value.get<double>());
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int number = 0;
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        // std::from_chars takes a leading minus but no plus, so "+5" is read from the 5.
        if (begin != end && *begin == '+') {
            ++begin;
        }
        const auto [rest, error] = std::from_chars(begin, end, number);
        // The whole text must be consumed: "12a", "1.5" and " 12" are refused, as are an empty
        // text and "3000000000", which overflows int.
        if (error != std::errc() || rest != end || begin == end) {
            throw std::invalid_argument("the text '" + text + "' is no integer");
        }
        return number;
    }
    // Null, booleans and arrays end here.
    throw std::invalid_argument("cannot convert " + std::string(value.type_name()) + " to an int");
}

void Deserializable::LogSetPropertyError(std::string_view message, std::string_view key,
                                         const Dictionary& value) const {
    // typeid of *this gives the dynamic type, so the entry names the derived record.
    engine::Log::Error("[Deserializable] [SetProperty] {0}; {1}; key = {2}; obj = {3} ", message,
                       TypeNameOf(typeid(*this)), key,
                       value.is_string() ? value.get<std::string>() : value.dump());
}

}  // namespace Script::Profile
