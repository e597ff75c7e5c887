#include "platform/SystemInfo.h"

namespace SystemInfo {

// Always false: no program is looked for or started here.
bool Start() { return false; }

}  // namespace SystemInfo
