#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/flow/GlobalCancellationToken.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/profile/BackendOperationWindow.h"
#include "game/profile/BackendRepository.h"
#include "game/profile/BackendSettings.h"
#include "tests/support/FaultServer.h"
#include "tests/support/IoPump.h"

namespace backend_testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "war-backend-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        }
        _path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

// Every test starts as a fresh install talking to its own server: a new data directory and preference
// store, an empty mirror, no quit signal, no overlay, and a backend repository made on first use against
// `BaseAddress()`. The repository is shut down (its worker joined) before the runtime goes.
class BackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        engine::Application::Reset();
        engine::Application::SetDataDirectory(_directory.Path() / "data");
        engine::Application::SetVersion("1.1.7");
        engine::PlayerPrefs::Close();
        Script::Utils::ProjectPrefsV2::ResetProcessState();
        Script::Managers::GlobalCancellationToken::ResetForTests();
        Script::Profile::BackendOperationWindow::ResetForTests();
        Script::Profile::BackendRepository::Shutdown();
        Script::Profile::BackendSettings::Reset();
        Script::Profile::BackendSettings::SetServerUri(BaseAddress());
        Script::Profile::BackendSettings::SetTimeouts(std::chrono::seconds(5), std::chrono::seconds(10));
        Script::Profile::BackendRepository::SetOptionsForNextInstance({});
    }

    void TearDown() override {
        Script::Profile::BackendRepository::Shutdown();
        Script::Profile::BackendRepository::SetOptionsForNextInstance({});
        Script::Profile::BackendSettings::Reset();
        Script::Profile::BackendOperationWindow::ResetForTests();
        Script::Managers::GlobalCancellationToken::ResetForTests();
        Script::Utils::ProjectPrefsV2::ResetProcessState();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
    }

    virtual std::string BaseAddress() { return _server.BaseAddress(); }

    Script::Profile::BackendRepository& Repository() {
        return Script::Profile::BackendRepository::Instance();
    }

    // Runs frames (letting real I/O arrive) until `task` completed; fails the test after 20 s.
    template <class T>
    T Await(const engine::Task<T>& task) {
        EXPECT_TRUE(test_support::PumpUntil(_runtime.Get(), [&] { return task.IsCompleted(); }))
            << "the task did not complete";
        return task.Result();
    }
    void AwaitDone(const engine::Task<>& task) {
        EXPECT_TRUE(test_support::PumpUntil(_runtime.Get(), [&] { return task.IsCompleted(); }))
            << "the task did not complete";
        task.Result();
    }
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return test_support::PumpUntil(_runtime.Get(), done, limit);
    }
    void PumpFor(double seconds) { test_support::PumpFor(_runtime.Get(), seconds); }

    ScratchDirectory _directory;
    engine::testing::LogCapture _log;
    test_support::FaultServer _server;
    engine::testing::SteppedRuntime _runtime;
};

// The body of a success envelope around `data` (JSON text).
inline std::string Envelope(const std::string& data) {
    return R"({"data":)" + data + R"(,"success":true,"error":null})";
}

inline std::string FailedEnvelope(int code, const std::string& developerMsg, const std::string& userMsg) {
    return R"({"data":null,"success":false,"error":{"code":)" + std::to_string(code) +
           R"(,"developerMsg":")" + developerMsg + R"(","userMsg":")" + userMsg + R"("}})";
}

}  // namespace backend_testing
