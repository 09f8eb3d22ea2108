#include "game/battle/flow/SceneLoader.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/async/Delay.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/battle/flow/QualityAssistant.h"
#include "game/data/prefs/ProjectPrefs.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/ProjectConstants.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/LeaderBoardsProvider.h"
#include "game/profile/ProfileProvider.h"
#include "game/profile/QuestsProvider.h"

namespace Script::Utils {
namespace {

using Profile::BackendOperationWindow;

// The message of the exception nested in `error`; empty when there is none.
std::string InnerMessage(const std::exception& error) {
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        return inner.what();
    } catch (...) {
        return {};
    }
    return {};
}

std::string Joined(const std::vector<std::string>& entries) {
    std::string joined;
    for (const std::string& entry : entries) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += entry;
    }
    return joined;
}

void SetActive(engine::GameObject& object, bool active) {
    if (object.ActiveSelf() != active) {
        object.SetActive(active);
    }
}

}  // namespace

const std::vector<std::string> SceneLoader::BattleMaps = {"USSR_MP_Map",         "Egypet_MP_Map",
                                                          "Germany_MP_Map",      "France_MP_Map",
                                                          "MilitaryBase_MP_Map", "Jungle_MP_Map"};

engine::Ref<SceneLoader> SceneLoader::current;

void SceneLoader::LoadScene(const std::string& sceneName) {
    RequestLoaderPass(sceneName);
}

void SceneLoader::LoadSceneHangar() {
    QualityAssistant::SetQualityLevelOnChangeScene(true);
    RequestLoaderPass(HangarSceneName);
}

void SceneLoader::RequestLoaderPass(const std::string& target) {
    TargetSceneName = target;
    ++_requestCount;
    // Several requests before the loader scene is built (a death and the match record both asking for
    // the hangar, a room left twice) make one pass, which reads the last target asked for.
    if (engine::SceneManager::IsLoadPending(SceneName)) {
        return;
    }
    engine::SceneManager::LoadScene(SceneName, engine::LoadSceneMode::Single);
}

void SceneLoader::LoadRandomBattleSceneLocal() {
    LoadRandomBattleScene("[SceneLoader] LoadRandomBattleSceneLocal() {0}");
}

void SceneLoader::LoadRandomBattleSceneNetwork() {
    LoadRandomBattleScene("[SceneLoader] LoadRandomBattleSceneNetwork() {0}");
}

void SceneLoader::LoadRandomBattleScene(const char* logText) {
    const std::string& map = BattleMaps[engine::Random::Range(0, static_cast<int>(BattleMaps.size()))];
    engine::Log::Info(logText, map);
    QualityAssistant::SetQualityLevelOnChangeScene(false);
    LoadScene(map);
}

// ---- what observers read ----

bool SceneLoader::IsConnectionErrorShown() const {
    return ConnectionError && ConnectionError->ActiveSelf();
}

std::string SceneLoader::ConnectionErrorMessage() const {
    return ConnectionErrorText ? ConnectionErrorText->GetText() : std::string();
}

bool SceneLoader::IsNewVersionButtonShown() const {
    return ButtonNewVersion && ButtonNewVersion->GetGameObject().ActiveSelf();
}

// ---- the panel, the bar, the background ----

void SceneLoader::SetProgress(int percents) {
    if (slider) {
        slider->SetValue(static_cast<float>(percents));
    }
    if (progressText) {
        progressText->SetText(fmt::format("{0}%", percents));
    }
    if (_progress != percents) {
        _progress = percents;
        OnProgressChanged.Invoke(percents);
    }
}

void SceneLoader::ShowConnectionError() {
    if (ConnectionError) {
        SetActive(*ConnectionError, true);
    }
    if (ConnectionErrorText) {
        ConnectionErrorText->SetText(LocalizationManager::Localize("connection_error"));
    }
}

void SceneLoader::HideConnectionError() {
    if (ConnectionError) {
        SetActive(*ConnectionError, false);
    }
}

void SceneLoader::LoadBackground() {
    const std::shared_ptr<const engine::Sprite> sprite =
        engine::Resources::LoadSprite(BackgroundFolder + TargetSceneName);
    // Without a picture for the target the image keeps the one it was made with.
    if (sprite && loaderBg) {
        loaderBg->SetSprite(sprite);
    }
}

void SceneLoader::SubscribeRetryCallbacks() {
    // Handles, not `this`: a retry can come after the loader is gone, before OnDestroy clears these.
    const engine::Ref<SceneLoader> self(this);
    BackendOperationWindow::OnRetryStartedAction = [self] {
        if (self) {
            self->ShowConnectionError();
        }
    };
    BackendOperationWindow::OnSuccessRetryAction = [self] {
        if (self) {
            self->HideConnectionError();
        }
    };
}

void SceneLoader::ClearRetryCallbacks() {
    BackendOperationWindow::OnRetryStartedAction = nullptr;
    BackendOperationWindow::OnSuccessRetryAction = nullptr;
}

// ---- the pass ----

void SceneLoader::Awake() {
    current = this;
    _mpConnectionThrowEvacuator.Dispose();
    if (LabelFindingMatch) {
        LabelFindingMatch->SetText("");
    }
    if (ButtonNewVersion) {
        SetActive(ButtonNewVersion->GetGameObject(), false);
    }
    LoaderAwaked = true;
    _pass = RunPass();
}

engine::Task<> SceneLoader::RunPass() {
    std::optional<std::string> failure;
    try {
        co_await AwakeAsync();
    } catch (const std::exception& error) {
        failure = fmt::format("{0}\n{1}", error.what(), InnerMessage(error));
    } catch (...) {
        failure = "unknown error\n";
    }
    if (!failure) {
        co_return;
    }
    // No retry and no load. The refused version wrote its own text into the panel; any other failure
    // (a refused key, a server error) shows the connection error.
    engine::Log::Info("{0}", *failure);
    _failure = failure;
    if (_versionRefused) {
        if (ConnectionError) {
            SetActive(*ConnectionError, true);
        }
    } else {
        ShowConnectionError();
    }
}

// Every wait below may outlive the loader (a scene change during a backend call or a matchmaking
// wait): the pass ends right after any wait that finds `_destroyed` set.
engine::Task<> SceneLoader::AwakeAsync() {
    SubscribeRetryCallbacks();
    HideConnectionError();
    engine::Application::SetTargetFrameRate(60);
    engine::AudioListener::SetVolume(ProjectPrefs::AllowSound() ? 1.f : 0.f);
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    if (slider) {
        slider->SetMaxValue(100.f);
    }
    SetProgress(1);

    if (!Managers::GameState::IsProfileLoaded) {
        co_await LoadStaticData();
        if (_destroyed) {
            co_return;
        }
        SetProgress(5);
        co_await CheckVersion();
        if (_destroyed) {
            co_return;
        }
        SetProgress(10);
        co_await LoadProfile();
        if (_destroyed) {
            co_return;
        }
    }

    SetProgress(15);
    _matchmaking = false;

    if (!ProjectPrefsV2::Player::IsTutorialCompleted()) {
        // The tutorial comes first whatever was asked for, on every pass until it is completed.
        QualityAssistant::SetQualityLevelOnChangeScene(false);
        TargetSceneName = TutorialMapName;
        co_await Managers::GameState::CreateNewBattle(Enums::MatchMode::Tutorial,
                                                      Enums::PlayersCount::OneXOne);
        if (_destroyed) {
            co_return;
        }
        Managers::GameState::CurrentBattleInfo->SetRoomInfo(false, "");
        Managers::GameState::CurrentBattleInfo->SetPlayerTeam(Enums::Team::None);
    } else if (TargetSceneName.empty()) {
        QualityAssistant::SetQualityLevelOnChangeScene(true);
        TargetSceneName = HangarSceneName;
    }

    if (TargetSceneName == HangarSceneName) {
        co_await Meta::LeaderBoardsProvider::Instance().GetNewData();
        if (_destroyed) {
            co_return;
        }
        SetProgress(20);
        co_await Meta::QuestsProvider::Instance().GetNewData();
        if (_destroyed) {
            co_return;
        }
        SetProgress(25);
    } else if (TargetSceneName != TutorialMapName) {
        if (LabelFindingMatch) {
            LabelFindingMatch->SetText(LocalizationManager::Localize("finding_player"));
        }
        co_await engine::Delay(engine::Random::Range(4000, 6000));
        if (_destroyed) {
            co_return;
        }
        _matchmaking = true;
    }

    LoadBackground();

    if (_matchmaking) {
        SetProgress(20);
        if (LabelFindingMatch) {
            LabelFindingMatch->SetText(LocalizationManager::Localize("connection_to_room"));
        }
        co_await engine::Delay(engine::Random::Range(2000, 5000));
        if (_destroyed) {
            co_return;
        }
    }

    const engine::Ref<SceneLoader> self(this);
    _awaitDisposable = engine::rx::NextFrame()
                           .Subscribe([self] {
                               if (self) {
                                   self->OnStart();
                               }
                           })
                           .AddTo(*this);
}

engine::Task<> SceneLoader::LoadStaticData() {
    // Retries by itself behind the retry callbacks until the backend answers.
    co_await Profile::ProfileProvider::Instance().LoadStaticData();
}

engine::Task<> SceneLoader::CheckVersion() {
    const Profile::OsType osType = engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer
                                       ? Profile::OsType::Ios
                                       : Profile::OsType::Android;
    const std::optional<std::vector<std::string>> versions =
        co_await Profile::ProfileProvider::Instance().GetActualVersions(osType);
    if (_destroyed || !versions.has_value()) {
        co_return;
    }
    const std::string& version = engine::Application::Version();
    for (const std::string& accepted : *versions) {
        if (version.starts_with(accepted)) {
            co_return;
        }
    }

    if (ConnectionError) {
        SetActive(*ConnectionError, true);
    }
    if (ConnectionErrorText) {
        ConnectionErrorText->SetText(
            LocalizationManager::Localize(versions->empty() ? "connection_error" : "version_outdated"));
    }
    if (ButtonNewVersion) {
        SetActive(ButtonNewVersion->GetGameObject(), true);
        ButtonNewVersion->OnClick().AddListener(
            [] { engine::Application::OpenURL(ProjectConstants::GetStoreLink()); });
    }
    _versionRefused = true;
    throw std::runtime_error("Version is outdated. " + version + " not in (" + Joined(*versions) + ")");
}

engine::Task<> SceneLoader::LoadProfile() {
    // The store page may open (answer 909) on the first attempt only.
    bool storeOpenAllowed = true;
    for (;;) {
        if (Managers::GlobalCancellationToken::IsCancellationRequested()) {
            co_return;
        }
        const bool loaded = co_await Profile::ProfileProvider::Instance().GetProfile(storeOpenAllowed);
        if (_destroyed) {
            co_return;
        }
        if (loaded) {
            Managers::GameState::IsProfileLoaded = true;
            HideConnectionError();
            co_return;
        }
        storeOpenAllowed = false;
        ShowConnectionError();
        co_await engine::Delay(ProfileRetryMilliseconds);
        if (_destroyed) {
            co_return;
        }
    }
}

void SceneLoader::OnStart() {
    if (engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryConnected()) {
        if (client->IsMasterClient()) {
            // Scene synchronisation brings the room's other clients along; the new scene replaces us.
            client->LoadLevel(TargetSceneName);
            return;
        }
        _mpConnectionThrowEvacuator.Dispose();
        _mpConnectionThrowEvacuator = engine::rx::Timer(MasterLoadGiveUpSeconds)
                                          .Subscribe(&SceneLoader::GiveUpWaitingForMaster)
                                          .AddTo(*this);
        if (LabelFindingMatch) {
            LabelFindingMatch->SetText(LocalizationManager::Localize("connection_to_room"));
        }
        SetProgress(50);
        return;
    }
    _contentLoadRequest = _requestCount;
    _loadingContentScene =
        engine::SceneManager::LoadSceneAsync(TargetSceneName, engine::LoadSceneMode::Single);
    if (_loadingContentScene) {
        const int request = _contentLoadRequest;
        _loadingContentScene->OnCompleted([request](engine::AsyncOperation& operation) {
            LoadingContentSceneOncompleted(operation, request);
        });
    }
}

void SceneLoader::GiveUpWaitingForMaster() {
    engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    if (client != nullptr && client->InRoom()) {
        client->LeaveRoom();
    }
    if (client != nullptr && client->InLobby()) {
        client->LeaveLobby();
    }
    LoadSceneHangar();
}

void SceneLoader::LoadingContentSceneOncompleted(engine::AsyncOperation& /*operation*/, int request) {
    ClearRetryCallbacks();
    // A single-mode load has destroyed this loader before the new scene woke, so Update never sees the
    // operation done: the completed load forgets its target here. Static, so it runs on no loader.
    ForgetTargetUnlessAskedSince(request);
}

void SceneLoader::ForgetTargetUnlessAskedSince(int request) {
    // A request made while the content was loading has its loader pass waiting behind this load; that
    // pass must load the scene it was asked for.
    if (_requestCount == request) {
        TargetSceneName.clear();
    }
}

void SceneLoader::Update() {
    if (!_loadingContentScene) {
        return;
    }
    const float shown = slider ? slider->Value() : static_cast<float>(_progress);
    // The bar never moves backwards, whatever the load reports.
    SetProgress(static_cast<int>(std::max(_loadingContentScene->Progress() * 100.f, shown)));
    if (_loadingContentScene->IsDone()) {
        ClearRetryCallbacks();
        _loadingContentScene.reset();
        ForgetTargetUnlessAskedSince(_contentLoadRequest);
    }
}

void SceneLoader::OnDestroy() {
    _destroyed = true;
    _mpConnectionThrowEvacuator.Dispose();
    _awaitDisposable.Dispose();
    ClearRetryCallbacks();
    if (current.Get() == this) {
        current.Reset();
    }
}

}  // namespace Script::Utils
