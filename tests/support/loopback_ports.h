#pragma once
// Ports on 127.0.0.1 for the servers the tests start themselves.

namespace corvanta::testing {

// A port that was free a moment ago on 127.0.0.1; 0 when none was found.
int FreeLoopbackPort();

// Whether something accepts connections on 127.0.0.1:`port` now.
bool LoopbackAccepts(int port);

}  // namespace corvanta::testing
