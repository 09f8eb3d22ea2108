/*
 * Holds the SQL that builds the database schema step by step and applies the steps a given file
 * still lacks. A file records its progress in the schema_version table, one row per applied step,
 * and the highest number there is its version. Migration takes the write lock, reads that version,
 * runs the later entries in order and commits them together with their version rows. Later entries
 * depend on earlier ones, so both the order of the array and the position of each entry matter.
 */
#include "backend/storage/sqlite/SqliteSchema.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace backend::storage::sqlite {

namespace {

// Each entry moves the schema one version up. Never edit a released entry: append a new one.
constexpr std::array<std::string_view, 4> Migrations{
    // Version 1.
    R"sql(
CREATE TABLE profile (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    is_name_changed INTEGER NOT NULL DEFAULT 0,
    is_tutorial_completed INTEGER NOT NULL DEFAULT 0,
    have_fraction INTEGER NOT NULL DEFAULT 0,
    wins INTEGER NOT NULL DEFAULT 0 CHECK (wins >= 0),
    loses INTEGER NOT NULL DEFAULT 0 CHECK (loses >= 0),
    total_battles INTEGER NOT NULL DEFAULT 0 CHECK (total_battles >= 0),
    win_streak INTEGER NOT NULL DEFAULT 0 CHECK (win_streak >= 0),
    experience INTEGER NOT NULL DEFAULT 0 CHECK (experience >= 0),
    dead_without_ads INTEGER NOT NULL DEFAULT 0,
    wins_without_ads INTEGER NOT NULL DEFAULT 0,
    vip_until INTEGER NOT NULL DEFAULT 0,
    is_crown_equiped INTEGER NOT NULL DEFAULT 0,
    social_id TEXT UNIQUE,
    daily_reward_day INTEGER NOT NULL DEFAULT -1,
    daily_reward_streak INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);

CREATE TABLE token (
    hash BLOB PRIMARY KEY,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX token_by_profile ON token(profile_id);

CREATE TABLE device_import (
    device_id TEXT NOT NULL,
    imported_at INTEGER NOT NULL,
    body_hash BLOB NOT NULL,
    profile_id INTEGER NOT NULL REFERENCES profile(id)
);
CREATE INDEX device_import_by_device ON device_import(device_id, imported_at);

CREATE TABLE wallet (
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    type INTEGER NOT NULL CHECK (type BETWEEN 1 AND 3),
    value INTEGER NOT NULL CHECK (value >= 0),
    PRIMARY KEY (profile_id, type)
) WITHOUT ROWID;

CREATE TABLE profile_character (
    id TEXT PRIMARY KEY,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    fraction INTEGER NOT NULL CHECK (fraction BETWEEN 0 AND 3),
    level INTEGER NOT NULL DEFAULT 0,
    max_buyed_level INTEGER NOT NULL DEFAULT 0,
    is_selected INTEGER NOT NULL DEFAULT 0,
    talent_grenade INTEGER NOT NULL DEFAULT 1,
    talent_coin INTEGER NOT NULL DEFAULT 1,
    talent_aid INTEGER NOT NULL DEFAULT 1,
    selected_weapon_id INTEGER NOT NULL DEFAULT 0,
    selected_soldier_id INTEGER NOT NULL DEFAULT 0,
    selected_aid_id INTEGER NOT NULL DEFAULT 0,
    selected_grenade_id INTEGER NOT NULL DEFAULT 0,
    selected_armor_id INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    UNIQUE (profile_id, fraction)
);

CREATE TABLE owned_weapon (
    character_id TEXT NOT NULL REFERENCES profile_character(id),
    weapon_id INTEGER NOT NULL,
    level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 5),
    PRIMARY KEY (character_id, weapon_id)
) WITHOUT ROWID;

CREATE TABLE owned_equipment (
    character_id TEXT NOT NULL REFERENCES profile_character(id),
    type INTEGER NOT NULL CHECK (type BETWEEN 1 AND 3),
    item_id INTEGER NOT NULL,
    level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 5),
    PRIMARY KEY (character_id, type, item_id)
) WITHOUT ROWID;

CREATE TABLE owned_soldier (
    character_id TEXT NOT NULL REFERENCES profile_character(id),
    soldier_id INTEGER NOT NULL,
    level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 5),
    skin_id INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (character_id, soldier_id)
) WITHOUT ROWID;

CREATE TABLE owned_skin (
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    skin_id INTEGER NOT NULL,
    PRIMARY KEY (profile_id, skin_id)
) WITHOUT ROWID;

CREATE TABLE fight (
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    client_id TEXT NOT NULL,
    server_id TEXT NOT NULL,
    character_id TEXT NOT NULL,
    started_at INTEGER NOT NULL,
    ended_at INTEGER,
    result TEXT,
    bonus TEXT,
    PRIMARY KEY (profile_id, client_id)
) WITHOUT ROWID;

CREATE TABLE purchase (
    transaction_id TEXT NOT NULL UNIQUE,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    request_id TEXT NOT NULL,
    product_key TEXT NOT NULL,
    granted_at INTEGER NOT NULL,
    UNIQUE (profile_id, request_id)
);

CREATE TABLE quest_day (
    profile_id INTEGER PRIMARY KEY REFERENCES profile(id),
    day INTEGER NOT NULL
);

CREATE TABLE quest (
    id TEXT PRIMARY KEY,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    day INTEGER NOT NULL,
    position INTEGER NOT NULL,
    type INTEGER NOT NULL,
    target INTEGER NOT NULL CHECK (target > 0),
    reward INTEGER NOT NULL CHECK (reward >= 0),
    progress INTEGER NOT NULL DEFAULT 0 CHECK (progress >= 0),
    picked INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX quest_by_profile ON quest(profile_id, day);

CREATE TABLE lb_score (
    period INTEGER NOT NULL,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    frags INTEGER NOT NULL DEFAULT 0 CHECK (frags >= 0),
    damage INTEGER NOT NULL DEFAULT 0 CHECK (damage >= 0),
    PRIMARY KEY (period, profile_id)
) WITHOUT ROWID;
CREATE INDEX lb_score_by_frags ON lb_score(period, frags DESC);
CREATE INDEX lb_score_by_damage ON lb_score(period, damage DESC);

CREATE TABLE reward_claim (
    kind TEXT NOT NULL,
    period INTEGER NOT NULL,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    claimed_at INTEGER NOT NULL,
    PRIMARY KEY (kind, period, profile_id)
) WITHOUT ROWID;

CREATE TABLE reward_counter (
    kind TEXT NOT NULL,
    period INTEGER NOT NULL,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    value INTEGER NOT NULL,
    PRIMARY KEY (kind, period, profile_id)
) WITHOUT ROWID;

CREATE TABLE request_once (
    kind TEXT NOT NULL,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    request_id TEXT NOT NULL,
    received_at INTEGER NOT NULL,
    PRIMARY KEY (kind, profile_id, request_id)
) WITHOUT ROWID;

CREATE TABLE error_report (
    id TEXT NOT NULL UNIQUE,
    profile_id INTEGER,
    device_id TEXT NOT NULL,
    method TEXT NOT NULL,
    uri TEXT NOT NULL,
    request_json TEXT NOT NULL,
    error_message TEXT NOT NULL,
    received_at INTEGER NOT NULL
);

CREATE TABLE timing_log (
    id INTEGER PRIMARY KEY,
    profile_id INTEGER,
    method TEXT NOT NULL,
    path TEXT NOT NULL,
    duration INTEGER NOT NULL,
    received_at INTEGER NOT NULL
);
)sql",
    // Version 2: the fights a profile started lately, counted at every fight start.
    R"sql(
CREATE INDEX fight_by_start ON fight(profile_id, started_at);
)sql",
    // Version 3: the open fights alone, so that counting them at a fight start does not walk every fight
    // the profile played within the expiry time.
    R"sql(
CREATE INDEX fight_open_by_start ON fight(profile_id, started_at) WHERE ended_at IS NULL AND server_id <> '';
)sql",
    // Version 4: an ad network's reward pays once whichever profile reports it (it was once per profile,
    // among the request ids). A reward that two profiles were paid for stays with the first.
    R"sql(
CREATE TABLE ad_reward (
    reward_id TEXT PRIMARY KEY,
    profile_id INTEGER NOT NULL REFERENCES profile(id),
    paid_at INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO ad_reward (reward_id, profile_id, paid_at)
    SELECT request_id, profile_id, received_at FROM request_once AS paid
    WHERE kind = 'ad_reward' AND NOT EXISTS (
        SELECT 1 FROM request_once AS earlier
        WHERE earlier.kind = 'ad_reward' AND earlier.request_id = paid.request_id
          AND (earlier.received_at < paid.received_at
               OR (earlier.received_at = paid.received_at AND earlier.profile_id < paid.profile_id)));
DELETE FROM request_once WHERE kind = 'ad_reward';
)sql",
};

}  // namespace

int SqliteSchema::CurrentVersion() {
    // The version is the number of entries, so appending one raises it without any other edit.
    // Version n is stored at index n - 1.
    return static_cast<int>(Migrations.size());
}

// This may write: it creates the bookkeeping table when that is missing, so the connection must be
// able to write. Within Migrate that creation belongs to the surrounding transaction and is rolled
// back with it.
int SqliteSchema::VersionOf(SqliteConnection& connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // MAX without GROUP BY yields one row even for an empty table, and its value is then NULL.
    // With rows 1, 2 and 3 it yields 3.
    auto statement = connection.Statement("SELECT MAX(version) FROM schema_version");
    // A database without version rows counts as version 0, so that migration starts at the first
    // entry. The lease resets the query on return, so no read cursor is left open while the
    // migrations change tables.
    return statement->Step() && !statement->IsNull(0) ? statement->Int(0) : 0;
}

void SqliteSchema::Migrate(SqliteConnection& connection) {
    // IMMEDIATE takes the write lock before the version is read. When two processes start on one
    // file, the second cannot read a version that the first is about to change and then repeat its
    // steps. This stands outside the try block because there is nothing to roll back if the
    // transaction never began.
    connection.Execute("BEGIN IMMEDIATE");
    try {
        const int version = VersionOf(connection);
        // There are no steps downwards, so a file at version 5 is refused by a list of 4 before
        // any entry runs. The error carries code 0 because no SQLite call failed, and
        // IsConstraint() is false for it.
        if (version > CurrentVersion()) {
            throw SqliteError(
                0, fmt::format("the database has schema version {}, newer than this server's {}", version,
                               CurrentVersion()));
        }
        // A new database at version 0 runs entries 1 to 4; one at version 2 runs 3 and 4, found at
        // indexes 2 and 3. At version 4 the loop body is skipped and the transaction commits with
        // no migration applied.
        for (int next = version + 1; next <= CurrentVersion(); ++next) {
            // Execute runs every statement of an entry, whereas Statement would compile only the
            // first. The fourth entry reads request_once, which the first creates, and then
            // deletes the rows it moved. If profiles 7 and 3 both have a reward at time 100, the
            // tie goes to the lower id and profile 3 keeps it; had 7 been paid at 99, it would
            // keep it.
            connection.Execute(Migrations[static_cast<std::size_t>(next - 1)]);
            // The row is written only after its entry succeeded. The text is the same on each
            // pass, so one cached statement serves them all, and its lease ends with this line,
            // leaving it reset before the next entry or the commit.
            connection.Statement("INSERT INTO schema_version (version) VALUES (?1)")->Bind(1, next).Run();
        }
        // SQLite's schema changes are transactional, so tables, moved rows and version numbers
        // become visible to other connections at once. The commit is inside the try block so that
        // its failure also leads to the rollback.
        connection.Execute("COMMIT");
    } catch (...) {
        // Undoes all entries of this run, not just the failing one. A file that was at version 2
        // and failed in entry 4 goes back to 2, without entry 3 or its version row, and the next
        // run starts from there.
        connection.Execute("ROLLBACK");
        // Passes on the original exception, with its type and result code, so the caller learns
        // which step failed and does not go on with an outdated schema.
        throw;
    }
}

}  // namespace backend::storage::sqlite
