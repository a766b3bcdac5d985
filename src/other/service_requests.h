#pragma once
// The immediate requests of the watchdog, task schedule and ETRN/ATRN pages:
// service message 1280 with the request in the second argument, sent
// through the operations (locally the service channel, remotely the
// server).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/service_channel.h"

namespace corvanta {

class Operations;

inline constexpr std::int32_t kServiceRequestMessage = 1280;
inline constexpr std::int32_t kRequestEtrnDownload = 1;   // to SMTP
inline constexpr std::int32_t kRequestWatchdogCheck = 4;  // to Control
inline constexpr std::int32_t kRequestTaskRun = 5;        // to Control, first: the task

// Check Now: the control service checks every watched server at once.
Delivery RequestWatchdogCheck(Operations& operations);
// Run Now: the control service runs the task at `position` (-1: none).
Delivery RequestTaskRun(Operations& operations, int position);
// Download Now: the SMTP service asks the ETRN/ATRN hosts for its mail.
Delivery RequestEtrnDownload(Operations& operations);

// What the user is told of a request that was not delivered; nothing when
// it was.
std::optional<std::string> RequestFailureText(Delivery delivery);

}  // namespace corvanta
