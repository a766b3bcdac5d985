#pragma once
// Channel requests the store sends to running services: a 4-byte request
// code, a 4-byte count equal to the request's total length minus 4 (both
// little-endian), then the fields separated by ";", each Base64-encoded.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

// Tells the groupware service that an owner's data is gone.
inline constexpr std::int32_t kGroupWareFunctionRequest = 4105;
inline constexpr std::string_view kDeleteOwnerFunction = "DeleteOwner";

Bytes BuildChannelRequest(std::int32_t code, std::initializer_list<std::string_view> fields);

// kGroupWareFunctionRequest with the fields "DeleteOwner", the owner address and three
// empty fields.
Bytes DeleteOwnerRequest(std::string_view owner);

}  // namespace corvanta
