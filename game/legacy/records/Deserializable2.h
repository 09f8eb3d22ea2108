#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/profile/records/RecordJson.h"

namespace Script::Profile::Dto::Base {

// A record that reads and writes its properties by name. T derives from Deserializable2<T> and names
// each property once in its static `Fields(self, field)` list, under the property's own (upper camel
// case) name; the tables key it in lower camel case ("PlayerWins" is "playerWins").
//
// The tables hold operations on this very object, so a copy builds its own instead of sharing them.
// They are built on first use rather than in the constructor, when T's properties do not exist yet.
template <class T>
class Deserializable2 {
  public:
    using Dictionary = nlohmann::json;
    using Getter = std::function<Dictionary()>;
    using Setter = std::function<void(const Dictionary&)>;

    // Keeps the record's order of properties, which is the order `InitFromDictionary` sets them in.
    template <class Operation>
    using Table = std::vector<std::pair<std::string, Operation>>;

    // Reads and writes one entry of the record by key.
    class Item {
      public:
        Item(Deserializable2& owner, std::string key) : _owner(owner), _key(std::move(key)) {}

        // The getter's value; nothing when no property has the key.
        operator std::optional<Dictionary>() const { return std::as_const(_owner)[_key]; }

        // Sets the property of the key; a key that no property has is ignored. A value of the wrong
        // type throws `RecordFormatError` and leaves the property as it was.
        Item& operator=(const Dictionary& value) {
            if (const Setter* setter = Find(_owner.Setters(), _key)) {
                (*setter)(value);
            }
            return *this;
        }

      private:
        Deserializable2& _owner;
        std::string _key;
    };

    Deserializable2(const Deserializable2&) {}
    Deserializable2& operator=(const Deserializable2&) { return *this; }
    virtual ~Deserializable2() = default;

    static std::string ToLowerCamelCase(std::string_view memberName) {
        std::string name(memberName);
        if (name.size() < 2) {
            return name;
        }
        // Culture-independent on purpose: only the ASCII capitals change.
        if (name.front() >= 'A' && name.front() <= 'Z') {
            name.front() = static_cast<char>(name.front() - 'A' + 'a');
        }
        return name;
    }

    const Table<Getter>& Getters() const {
        Build();
        return _getters;
    }
    const Table<Setter>& Setters() const {
        Build();
        return _setters;
    }

    // Sets every property whose key the dictionary holds. A value that fails for its property is logged
    // and skipped; the other keys still fill.
    void InitFromDictionary(const Dictionary& dictionary) {
        if (!dictionary.is_object()) {
            throw std::invalid_argument("[InitFromDictionary] expected an object, got " +
                                        std::string(dictionary.type_name()));
        }
        for (const auto& [key, setter] : Setters()) {
            const auto found = dictionary.find(key);
            if (found == dictionary.end()) {
                continue;
            }
            try {
                setter(*found);
            } catch (const std::exception& failure) {
                engine::Log::Error("[InitFromDictionary] {0}", failure.what());
            }
        }
    }

    // A dictionary of every property by its key, nested records as dictionaries of their own.
    Dictionary ToDictionary() const {
        Dictionary dictionary = Dictionary::object();
        for (const auto& [key, getter] : Getters()) {
            dictionary[key] = getter();
        }
        return dictionary;
    }

    std::optional<Dictionary> operator[](std::string_view key) const {
        if (const Getter* getter = Find(Getters(), key)) {
            return (*getter)();
        }
        return std::nullopt;
    }
    Item operator[](std::string key) { return Item(*this, std::move(key)); }

  protected:
    Deserializable2() = default;

  private:
    // A property of the record's own type, the only kind a nested dictionary binds to.
    template <class Field>
    static constexpr bool IsNestedRecord =
        std::is_same_v<Field, std::optional<T>> || std::is_same_v<Field, std::shared_ptr<T>>;

    template <class Operation>
    static const Operation* Find(const Table<Operation>& table, std::string_view key) {
        for (const auto& [name, operation] : table) {
            if (name == key) {
                return &operation;
            }
        }
        return nullptr;
    }

    void Build() const {
        if (_built) {
            return;
        }
        _built = true;
        auto* self = const_cast<T*>(static_cast<const T*>(this));
        T::Fields(*self, [this](const char* memberName, auto& field) {
            const std::string key = ToLowerCamelCase(memberName);
            _getters.emplace_back(key, [&field]() { return Read(field); });
            _setters.emplace_back(key, [&field, key](const Dictionary& value) { Write(field, key, value); });
        });
    }

    template <class Field>
    static Dictionary Read(const Field& field) {
        if constexpr (IsNestedRecord<Field>) {
            return field ? field->ToDictionary() : Dictionary(nullptr);
        } else {
            return RecordJson::WriteValue<Dictionary>(field);
        }
    }

    template <class Field>
    static void Write(Field& field, const std::string& key, const Dictionary& value) {
        if (value.is_object()) {
            if constexpr (IsNestedRecord<Field>) {
                T nested{};
                nested.InitFromDictionary(value);
                if constexpr (std::is_same_v<Field, std::optional<T>>) {
                    field = std::move(nested);
                } else {
                    field = std::make_shared<T>(std::move(nested));
                }
                return;
            } else {
                throw RecordFormatError(key,
                                        "a dictionary binds only to a property of the record's own type");
            }
        }
        if constexpr (IsNestedRecord<Field>) {
            if (!value.is_null()) {
                throw RecordFormatError(key, "expected a dictionary, got " + std::string(value.type_name()));
            }
            field.reset();
        } else {
            Field read{};
            try {
                RecordJson::ReadValue(value, read);
            } catch (const RecordFormatError& error) {
                throw error.Within(key);
            }
            field = std::move(read);
        }
    }

    mutable bool _built = false;
    mutable Table<Getter> _getters;
    mutable Table<Setter> _setters;
};

}  // namespace Script::Profile::Dto::Base
