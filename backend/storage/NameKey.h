#pragma once

#include <string>
#include <string_view>

namespace backend::storage {

// The key by which names are unique: the name with ASCII letters upper-cased. Names hold ASCII letters,
// digits and underscores only (the name rule), so this is the whole of "without regard to case".
inline std::string NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

}  // namespace backend::storage
