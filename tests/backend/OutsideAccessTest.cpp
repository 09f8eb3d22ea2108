// Other processes open the server's database while it runs (a read-only query, a backup, a write of
// their own): nothing the server acknowledged is lost, even when it is killed, and the file stays whole.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backend/rules/StandInSigner.h"
#include "tests/backend/BackendTestKit.h"
#include "tests/support/BackendProcess.h"

namespace backend_tests {
namespace {

namespace StandInSigner = backend::rules::StandInSigner;

// Sent as key, as keyFront and inside the signed receipt, so the three name the same product.
constexpr const char* Pack = "game_currency_silver_10k";
constexpr int32_t PackSoft = 10000;

// Runs the sqlite3 shell on the database as another process; answers its output and exit status.
struct ShellResult {
    // Stays -1 when the shell could not be started, so a check for 0 fails then too.
    int status = -1;
    std::string output{};
};

// The arguments pass through a command shell, so callers must quote their SQL and dot commands.
// Error output is merged into the normal output, which lets a failed check print the reason. The
// status is what pclose returns, and is 0 only when the command exited with 0.
ShellResult Sqlite3(const std::string& arguments) {
    ShellResult result;
    FILE* pipe = ::popen(("sqlite3 " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        result.output += buffer;
    }
    result.status = ::pclose(pipe);
    return result;
}

// The final balance check counts each acknowledged purchase as one full pack, so `unique` must not
// repeat within a run: it goes into both the request id and the signed transaction id.
Answer Purchase(WireCaller& caller, const std::string& token, const std::string& unique) {
    return caller.Post("/api/in-ap-purchase/apply",
                       {{"key", Pack},
                        {"keyFront", Pack},
                        {"profitType", 2},
                        {"type", 1},
                        {"value", PackSoft},
                        {"id", "req-" + unique},
                        {"receipt", StandInSigner::SignReceipt(SdkSecret, "txn-" + unique, Pack)}},
                       token);
}

TEST(OutsideAccessTest, OtherProcessesReadingAndWritingTheDatabaseLoseNoAcknowledgedWrite) {
    ASSERT_EQ(std::system("command -v sqlite3 >/dev/null"), 0) << "the sqlite3 shell is needed";
    test_support::BackendProcess server;
    server.Start();
    const std::string database = server.DatabasePath();

    constexpr int Players = 4;
    std::vector<std::string> tokens;
    std::vector<int32_t> startSoft;
    {
        WireCaller setup(server.Port());
        for (int i = 0; i < Players; ++i) {
            tokens.push_back(setup.NewPlayer());
            startSoft.push_back(setup.Soft(tokens.back()));
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    // Sized before the threads start and never resized. Each writer touches only its own slot, so
    // no lock is needed, and the slots are read only after the joins.
    std::vector<int> acknowledged(Players, 0);
    std::vector<std::string> firstFailure(Players);
    std::vector<std::thread> writers;
    for (int p = 0; p < Players; ++p) {
        // p is copied because the loop goes on changing it; everything else is shared by reference
        // and outlives the joins.
        writers.emplace_back([&, p] {
            WireCaller caller(server.Port());
            for (int n = 0; !stop.load(); ++n) {
                const Answer bought =
                    Purchase(caller, tokens[p], std::to_string(p) + "-" + std::to_string(n));
                const Answer loaded = caller.Get("/api/auth", tokens[p]);
                // Counted by the purchase alone: a failed load afterwards does not undo an
                // acknowledged write.
                if (bought.Ok()) {
                    ++acknowledged[p];
                }
                if (!bought.Ok() || !loaded.Ok()) {
                    // Only the first failure among all the threads is recorded, so at most one
                    // slot holds text when all four are printed.
                    if (failures++ == 0) {
                        firstFailure[p] = bought.json.dump() + " " + loaded.json.dump();
                    }
                }
            }
        });
    }

    // The outside processes, each opening and closing the file while the server writes.
    int outsideRows = 0;
    // The checks up to the joins are EXPECT: an ASSERT would return with joinable threads, which
    // ends the whole process.
    for (int round = 0; round < 6; ++round) {
        const ShellResult read = Sqlite3("-readonly " + database + " 'SELECT count(*) FROM profile;'");
        EXPECT_EQ(read.status, 0) << read.output;
        // The timeout lets the shell wait up to five seconds for a lock instead of failing at
        // once.
        const ShellResult backup = Sqlite3(database + " '.timeout 5000' '.backup " + database + ".copy'");
        EXPECT_EQ(backup.status, 0) << backup.output;
        const ShellResult write =
            Sqlite3(database +
                    " '.timeout 5000' 'CREATE TABLE IF NOT EXISTS outside_note(n INTEGER);'"
                    " 'INSERT INTO outside_note VALUES (" +
                    std::to_string(round) + ");'");
        EXPECT_EQ(write.status, 0) << write.output;
        outsideRows += write.status == 0 ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stop = true;
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failures.load(), 0) << firstFailure[0] << firstFailure[1] << firstFailure[2] << firstFailure[3];

    // Signal 9 cannot be caught, so the server gets no chance to close the database. The writers
    // have joined by now, so none of their purchases is in flight.
    EXPECT_EQ(server.Stop(9), 128 + 9);
    const ShellResult integrity = Sqlite3(database + " 'PRAGMA integrity_check;'");
    EXPECT_EQ(integrity.output, "ok\n");
    const ShellResult notes = Sqlite3("-readonly " + database + " 'SELECT count(*) FROM outside_note;'");
    EXPECT_EQ(notes.output, std::to_string(outsideRows) + "\n");

    server.Start();
    WireCaller after(server.Port());
    for (int p = 0; p < Players; ++p) {
        // Without at least one purchase the balance check below would pass with nothing tested.
        // With three acknowledged, the balance must have grown by exactly 30000.
        EXPECT_GT(acknowledged[p], 0);
        EXPECT_EQ(after.Soft(tokens[p]), startSoft[p] + acknowledged[p] * PackSoft) << "player " << p;
    }
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

}  // namespace
}  // namespace backend_tests
