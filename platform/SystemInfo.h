#pragma once
// The system information program offered by the about box. This platform has none, so
// starting it always fails and the caller shows its "unavailable" message.
namespace SystemInfo {

// True when a system information program was started.
bool Start();

}  // namespace SystemInfo
