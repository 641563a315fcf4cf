#pragma once

#include <cstdint>

#include "service/RewardStore.h"
#include "service/Service.h"
#include "service/Store.h"

// The gem server's form requests under "/api/": gem counts, restore
// reservations and the connection event, each for the signed-in account only.
namespace service {

bool IsGemPath(std::string_view path);
Response ServeGem(const Request& r, const AccountRecord& account, RewardStore& store, std::int64_t now_ms);

}  // namespace service
