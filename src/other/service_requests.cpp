/*
 * Sends each of three immediate requests as service message kServiceRequestMessage through
 * Operations::DeliverServiceMessage. Each goes to its own service kind, with the request code as
 * the last argument. RequestFailureText turns the resulting Delivery into the text the user sees,
 * or into nothing.
 */
#include "other/service_requests.h"

#include "link/operations.h"

namespace corvanta {

Delivery RequestWatchdogCheck(Operations& operations) {
  return operations.DeliverServiceMessage(static_cast<std::uint8_t>(ServiceKind::Control),
                                          kServiceRequestMessage, 0, kRequestWatchdogCheck);
}

// The position is passed unchanged as the message's first argument, in the place where the other
// two requests send 0.
Delivery RequestTaskRun(Operations& operations, int position) {
  return operations.DeliverServiceMessage(static_cast<std::uint8_t>(ServiceKind::Control),
                                          kServiceRequestMessage, position, kRequestTaskRun);
}

Delivery RequestEtrnDownload(Operations& operations) {
  return operations.DeliverServiceMessage(static_cast<std::uint8_t>(ServiceKind::SMTP),
                                          kServiceRequestMessage, 0, kRequestEtrnDownload);
}

// Delivered gives no text. NotRunning gives its own text. Failed breaks out of the switch, so it,
// and any Delivery value not listed, reaches the general refusal at the end.
std::optional<std::string> RequestFailureText(Delivery delivery) {
  switch (delivery) {
    case Delivery::Delivered:
      return std::nullopt;
    case Delivery::NotRunning:
      return "The service does not run, so the request was not sent.";
    case Delivery::Failed:
      break;
  }
  return "The service did not take the request.";
}

}  // namespace corvanta
