#pragma once
// ServiceManager: how the operating system runs the suite's services.
//
// Two back ends: ProcessServiceManager (a service runs while its program
// holds the lock "<run folder>/<program>.lock"; any machine, and the tests)
// and SystemdServiceManager (one unit per service, over the system bus).
// The calls only ask; waiting for a state is LocalServices' job.

#include "platform/service_channel.h"

namespace corvanta {

class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // Whether the service can be started here (its program or unit exists).
  virtual bool Installed(ServiceKind kind) = 0;
  virtual bool Running(ServiceKind kind) = 0;
  // Asks the service to start or stop; true when the request was accepted
  // (not that the state has changed yet).
  virtual bool Start(ServiceKind kind) = 0;
  virtual bool Stop(ServiceKind kind) = 0;
};

}  // namespace corvanta
