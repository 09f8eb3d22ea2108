#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace Script::Profile {

// The base of the records that fill themselves from a dictionary of key to value (the parsed form of a
// JSON object): the backend call results and the legacy dictionary-based records. The live request
// routine does not take this road; it reads the envelope with the record reader.
class Deserializable {
  public:
    using Dictionary = nlohmann::json;

    virtual ~Deserializable() = default;

  protected:
    Deserializable() = default;
    Deserializable(const Deserializable&) = default;
    Deserializable& operator=(const Deserializable&) = default;

    virtual void Deserialize(const Dictionary& dictionary) = 0;

    // Hands the value of `key` to `setter`, converted to T:
    // - a missing key: nothing happens;
    // - a dictionary: a new T filled by its own Deserialize when T is Deserializable, else nothing;
    // - otherwise an int from a number of any kind or a numeric text, or the value as a T.
    // A value that does not convert is logged and the property stays as it was.
    template <class T>
    void SetProperty(const std::function<void(T)>& setter, std::string_view key,
                     const Dictionary& dictionary) {
        if (!dictionary.is_object()) {
            return;
        }
        const auto found = dictionary.find(key);
        if (found == dictionary.end()) {
            return;
        }
        const Dictionary& value = *found;
        try {
            if (value.is_object()) {
                if constexpr (std::is_base_of_v<Deserializable, T> && std::default_initializable<T>) {
                    T made{};
                    static_cast<Deserializable&>(made).Deserialize(value);
                    setter(std::move(made));
                }
                return;
            }
            if constexpr (std::is_same_v<T, int>) {
                setter(ToInt(value));
            } else if constexpr (std::is_base_of_v<Deserializable, T>) {
                throw std::invalid_argument("expected an object, got " + std::string(value.type_name()));
            } else {
                setter(value.get<T>());
            }
        } catch (const std::exception& error) {
            LogSetPropertyError(error.what(), key, value);
        }
    }

  private:
    // A number of any kind (truncated towards zero) or a decimal text; throws otherwise.
    static int ToInt(const Dictionary& value);
    void LogSetPropertyError(std::string_view message, std::string_view key, const Dictionary& value) const;
};

}  // namespace Script::Profile
