#include "game/foundation/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Script::Utils {
namespace {

using Script::Enums::Languages;

constexpr const char* AssetPath = "Localization";

// A cell keeps strings as written; other scalars get the text the table's tools always wrote for them
// ("True", "12", "0.5"); null reads as an empty cell, so a lookup falls back past it.
std::string CellText(const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return {};
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "True" : "False";
    }
    return value.dump();
}

void LogMissing(const std::string& key, const std::string& code) {
    engine::Log::Error("[LocalizationManager] " + key + " for language " + code + " not found.");
}

}  // namespace

std::string LocalizationManager::Localize(const std::string& key) {
    Initialize();

    if (const std::string_view text = TextOf(key, _languageKey); !text.empty()) {
        return std::string(text);
    }
    LogMissing(key, _languageKey);

    if (const std::string_view text = TextOf(key, _defaultLanguageKey); !text.empty()) {
        return std::string(text);
    }
    LogMissing(key, _defaultLanguageKey);
    return key;
}

std::string_view LocalizationManager::TextOf(const std::string& key, const std::string& code) {
    const auto row = _localization.find(key);
    if (row == _localization.end()) {
        return {};
    }
    const auto cell = row->second.find(code);
    if (cell == row->second.end()) {
        return {};
    }
    return cell->second;
}

void LocalizationManager::Initialize() {
    if (_isInitialized) {
        return;
    }
    _language = DetectLanguage();
    LoadLocalization();
    _languageKey = GetLanguageKey(_language);
    _defaultLanguageKey = "en";
    // Last, so that a load that threw leaves the table uninitialised and the next lookup tries again.
    _isInitialized = true;
}

void LocalizationManager::ResetForTests() {
    _localization.clear();
    _isInitialized = false;
    _language = Languages::English;
    _languageKey.clear();
    _defaultLanguageKey.clear();
}

Languages LocalizationManager::DetectLanguage() {
    const std::string systemName(engine::LanguageName(engine::Application::GetSystemLanguage()));
    const std::map<std::string, int> members = CollectLanguagesDictionary();
    if (const auto it = members.find(systemName); it != members.end()) {
        return static_cast<Languages>(it->second);
    }
    return Languages::English;
}

void LocalizationManager::LoadLocalization() {
    const std::optional<std::string> text = engine::Resources::LoadText(AssetPath);
    if (!text) {
        throw LocalizationLoadError("[LocalizationManager] Text asset \"Localization\" not found.");
    }

    // The ordered form walks the members in the order of the text; a repeated member name keeps its
    // last value there, so it counts once.
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::exception& error) {
        throw LocalizationLoadError(std::string("[LocalizationManager] Localization does not parse: ") +
                                    error.what());
    }
    if (!document.is_object()) {
        throw LocalizationLoadError("[LocalizationManager] Localization is not a JSON object.");
    }

    for (const auto& [key, row] : document.items()) {
        if (!row.is_object()) {
            throw LocalizationLoadError("[LocalizationManager] Row " + key + " is not a JSON object.");
        }
        auto [it, added] = _localization.try_emplace(key);
        if (!added) {
            // Only a load that runs again after a failed one gets here. The row's cells are written
            // over, so the table ends up as the asset says.
            engine::Log::Error("[LocalizationManager] " + key + " already contained.");
        }
        for (const auto& [code, value] : row.items()) {
            it->second.insert_or_assign(code, CellText(value));
        }
    }
}

std::string LocalizationManager::GetLanguageKey(Languages language) {
    switch (language) {
        case Languages::Russian:
            return "ru";
        case Languages::Spanish:
            return "is";
        case Languages::German:
            return "de";
        case Languages::Hungarian:
            return "ve";
        case Languages::French:
            return "fr";
        case Languages::Italian:
            return "it";
        case Languages::Swedish:
        case Languages::Swedish1:
            return "sh";
        case Languages::Czech:
            return "cz";
        case Languages::Polish:
            return "pl";
        case Languages::Macedonian:
            return "mk";
        case Languages::Portuguese:
            return "pt";
        case Languages::Latvian:
            return "lt";
        case Languages::Dutch:
        case Languages::Dutch1:
            return "nd";
        case Languages::Bulgarian:
            return "bo";
        case Languages::Croatian:
        case Languages::Croatian1:
            return "hr";
        case Languages::Serbian:
        case Languages::Serbian1:
            return "sr";
        case Languages::Turkish:
            return "tr";
        default:
            // English, Greek, Hebrew, the Arab group and any value beyond the enumeration read English.
            return "en";
    }
}

std::map<std::string, int> LocalizationManager::CollectLanguagesDictionary() {
    std::map<std::string, int> members;
    for (const auto& [name, value] : Script::Enums::LanguagesMembers) {
        members.emplace(name, static_cast<int>(value));
    }
    return members;
}

}  // namespace Script::Utils
