#pragma once
// The simulator's command line.
#include "sim/BootloaderOptions.h"
#include "sim/SimFaults.h"

#include <optional>
#include <string>
#include <vector>

struct SimOptions {
  int model = 1;
  std::string link;
  std::string presets;  // empty: Presets.dx next to the executable
  std::optional<int> address, addressingMode, baudCode, parityCode, portId;
  uint32_t seed = 1;
  SimFaults::Plan faults;
  int exceptionCode = 4;
  int slowMs = 50;
  bool paced = false;
  std::string statsFile;
  bool help = false;
  BootloaderOptions boot;
};

// Throws std::invalid_argument with a message for the user.
SimOptions ParseSimOptions(const std::vector<std::string>& args);
std::string SimOptionsHelp();
