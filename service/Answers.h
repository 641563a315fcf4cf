#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "service/Service.h"

// The service's answers: JSON, and errors as {"error": CODE, "message": TEXT}.
namespace service {

inline Response Answer(int status, const nlohmann::json& body) {
  return {status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), {}};
}

inline Response Error(int status, const char* code, const std::string& message) {
  return Answer(status, {{"error", code}, {"message", message}});
}

}  // namespace service
