#pragma once

#include "backend/storage/sqlite/SqliteDatabase.h"

namespace backend::storage::sqlite {

// The schema, as an ordered list of migrations. `Migrate` brings a database of any earlier version up to
// `CurrentVersion` in one transaction, and refuses a database written by a newer server.
class SqliteSchema {
  public:
    static int CurrentVersion();
    static int VersionOf(SqliteConnection& connection);
    static void Migrate(SqliteConnection& connection);
};

}  // namespace backend::storage::sqlite
