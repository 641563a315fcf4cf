#pragma once

#include "service/Database.h"

namespace service {

// The schema's version after every migration this build knows.
int SchemaVersion();

// Brings the storage's schema up to SchemaVersion(), each step in its own
// transaction, once even when several servers start on one database at once.
// Throws StorageError; refuses a database written by a newer build.
void Migrate(Database& db);

}  // namespace service
