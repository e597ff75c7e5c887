#include "BootloaderOptions.h"

bool ParseBootloaderOption(const std::string&, const std::string&, BootloaderOptions&) {
  return false;
}
bool IsBootloaderFlag(const std::string&) { return false; }
std::string BootloaderOptionsHelp() { return {}; }
