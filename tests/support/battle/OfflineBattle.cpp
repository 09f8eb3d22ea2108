/*
 * Runs one whole bot battle inside the test process, frame by frame on a simulated clock, and
 * reports its result, length and event digest. Start clears leftover process state, builds the
 * runtime, seeds it, publishes a battle record and loads the map; Step then advances one frame at
 * a time, and Run joins the two. Whether the battle is over is read from the static
 * GameState::CurrentBattleInfo, not from the object, so two battles alive at once would overwrite
 * each other's record. The destructor undoes the setup in a fixed order and deletes the scratch
 * directory.
 */
#include "tests/support/battle/OfflineBattle.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/OnPlayerCharacterDead.h"
#include "game/battle/flow/BattleInfo.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/BackendSettings.h"

namespace battle_testing {

namespace {

std::filesystem::path MakeScratchDirectory() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a mutable string;
    // afterwards it holds the name of the new directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "war-offline-battle-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    return pattern;
}

// What one process keeps of a device and of a battle, forgotten so that every battle starts as the
// first one on a fresh install.
void ForgetProcessState() {
    Script::Profile::BackendRepository::Shutdown();
    Script::Profile::BackendSettings::Reset();
    Script::Profile::BackendOperationWindow::ResetForTests();
    Script::Managers::GlobalCancellationToken::ResetForTests();
    Script::Utils::ProjectPrefsV2::ResetProcessState();
    Script::Utils::ProjectPrefs::ResetProcessState();
    engine::PlayerPrefs::Close();
}

}  // namespace

OfflineBattle::OfflineBattle(OfflineBattleSettings settings)
    : _settings(std::move(settings)), _directory(MakeScratchDirectory()) {}

OfflineBattle::~OfflineBattle() {
    // The recorder lets go first, while the runtime it was attached to still exists.
    _recorder.Detach();
    // The repository's worker and the store go before the runtime they post to.
    ForgetProcessState();
    _runtime.reset();
    // The record is static and outlives this object, so a new one replaces it rather than leaving
    // this battle's result to be read by the next test.
    Script::Managers::GameState::CurrentBattleInfo = std::make_shared<Script::Data::BattleInfo>(
        Script::Enums::MatchMode::TeamMatch, Script::Enums::PlayersCount::EightXEight);
    Script::Managers::GameState::IsMaster = true;
    engine::Application::Reset();
    // With an error code, a failed delete is ignored; an exception leaving a destructor would end
    // the process.
    std::error_code ignored;
    std::filesystem::remove_all(_directory, ignored);
}

bool OfflineBattle::Start() {
    if (_started) {
        return true;
    }
    _started = true;
    _log = std::make_unique<engine::testing::LogCapture>();
    ForgetProcessState();
    engine::Application::Reset();
    engine::Application::SetDataDirectory(_directory / "data");
    // The address and level are written after the resets above, and after the data directory is
    // set, so they belong to this battle's fresh device.
    Script::Profile::BackendSettings::SetServerUri(_settings.backendUri);
    Script::Utils::ProjectPrefsV2::Player::SetLevel(_settings.playerLevel);

    _runtime = std::make_unique<engine::testing::SteppedRuntime>(engine::RuntimeSettings{
        .simulatedFrameSeconds = _settings.frameSeconds, .fixedDeltaSeconds = _settings.fixedStepSeconds});
    // Seeding comes before the map loads, so random draws made while the scene is built follow the
    // seed too.
    engine::Random::InitState(_settings.seed);
    Script::Content::RegisterGameContent();
    // Being registered is not enough: a scene that is no battle map is refused as well.
    if (!engine::SceneRegistry::Has(_settings.map) || !Script::Content::IsBattleMap(_settings.map)) {
        _error = "no battle map is called " + _settings.map;
        return false;
    }

    // As the hangar's battle button leaves it for an offline battle (without the fight-start report,
    // whose answer only names the fight on the backend).
    Script::Managers::GameState::IsMaster = true;
    auto battle = std::make_shared<Script::Data::BattleInfo>(_settings.mode, _settings.players);
    battle->SetRoomInfo(false, "");
    Script::Managers::GameState::CurrentBattleInfo = battle;

    // Attached before the load, so events raised while the map comes up reach the digest.
    _recorder.Attach(_runtime->Get());
    _runtime->LoadScene(_settings.map);
    if (engine::SceneManager::GetActiveScene().Name() != _settings.map) {
        _error = "the map " + _settings.map + " did not load";
        return false;
    }
    // Time spent on the clock during loading is subtracted, so GameSeconds counts from the loaded
    // map.
    _startTime = _runtime->Get().GameTime();
    return true;
}

bool OfflineBattle::Decided() const {
    const auto& battle = Script::Managers::GameState::CurrentBattleInfo;
    return battle != nullptr && battle->MatchResult().has_value();
}

double OfflineBattle::GameSeconds() const {
    return _runtime ? _runtime->Get().GameTime() - _startTime : 0.0;
}

bool OfflineBattle::OutOfTime() const {
    // The clock sums frame times, so the limit's last frame may land a hair short of it.
    return GameSeconds() >= _settings.gameSecondsLimit - 1e-6;
}

bool OfflineBattle::Step() {
    // A failed Start leaves _started set, so the error text is what stops frames from running
    // after it.
    if (!_started || !_error.empty() || Decided() || OutOfTime()) {
        return false;
    }
    _runtime->StepFrames(1);
    ++_frames;
    // Checked again after the frame, so the deciding frame is run and counted, yet already answers
    // false.
    return !Decided() && !OutOfTime();
}

OfflineBattleOutcome OfflineBattle::Run() {
    if (!Start()) {
        return Outcome();
    }
    while (Step()) {
    }
    return Outcome();
}

std::vector<std::string> OfflineBattle::LoggedErrors() const {
    return _log ? _log->Texts(engine::LogLevel::Error) : std::vector<std::string>{};
}

// Can be called mid-battle; the result stays empty while undecided, including when the time limit
// ended the run. Read it before the object is destroyed or another battle starts, since the result
// comes from the shared record.
OfflineBattleOutcome OfflineBattle::Outcome() const {
    OfflineBattleOutcome outcome;
    if (const auto& battle = Script::Managers::GameState::CurrentBattleInfo) {
        outcome.result = battle->MatchResult();
    }
    outcome.gameSeconds = GameSeconds();
    outcome.frames = _frames;
    outcome.digest = _recorder.Digest();
    return outcome;
}

engine::Ref<Script::Characters::CharacterDependencies> FindMainPlayer() {
    for (auto* character : engine::Objects::FindObjectsOfType<Script::Characters::CharacterDependencies>()) {
        // Bots are built without the death handler of the player this device plays.
        if (!character->isBot &&
            character->GetComponent<Script::Player::OnPlayerCharacterDead>() != nullptr) {
            return engine::Ref(*character);
        }
    }
    return nullptr;
}

}  // namespace battle_testing
