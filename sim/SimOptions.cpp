/*
 * Turns the simulator's argument list into SimOptions. Each argument must be a --name option, with
 * its value after '=' or in the next argument; the value is range-checked and stored, and fault
 * and bootloader options go to SimFaults and ParseBootloaderOption. After the loop it requires
 * --link, defaults the bootloader's id and model from the simulated model unless they were given,
 * and seeds the fault plan. SimOptionsHelp returns the usage text, ending with the bootloader's
 * own.
 */
#include "sim/SimOptions.h"

#include <cstdlib>
#include <stdexcept>

namespace {
// Parses a whole decimal number in [lo, hi]. Empty text and trailing characters are refused, so
// "12x" stops with end at 'x'. The range is checked on the long, so the cast to int cannot
// overflow.
int Integer(const std::string& name, const std::string& text, long lo, long hi) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < lo || value > hi) {
    throw std::invalid_argument(name + ": expected a number from " + std::to_string(lo) + " to " +
                                std::to_string(hi) + ", got \"" + text + "\"");
  }
  return static_cast<int>(value);
}

// Options that never consume the next argument; they can still be given as "--name=value".
bool TakesNoValue(const std::string& name) {
  return name == "--help" || name == "--pace" || IsBootloaderFlag(name);
}
}  // namespace

SimOptions ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  bool bootIdGiven = false, bootModelGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    // Positional arguments are not accepted: every argument must begin with "--".
    if (name.rfind("--", 0) != 0) throw std::invalid_argument("unexpected argument: " + name);
    // "--baud=3" splits into name "--baud" and value "3"; an '=' form never consumes the next
    // argument.
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (!TakesNoValue(name)) {
      // The next argument is taken as the value even when it starts with "--".
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
      value = args[++i];
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    if (name == "--help") {
      o.help = true;
    } else if (name == "--model") {
      // Model numbers 1 to 4 match the four tables the help text names.
      o.model = Integer(name, value, 1, 4);
    } else if (name == "--link") {
      o.link = value;
    } else if (name == "--presets") {
      o.presets = value;
    } else if (name == "--address") {
      o.address = Integer(name, value, 1, 247);
    } else if (name == "--addressing-mode") {
      o.addressingMode = Integer(name, value, 0, 1);
    } else if (name == "--baud") {
      o.baudCode = Integer(name, value, 0, 4);
    } else if (name == "--parity") {
      o.parityCode = Integer(name, value, 0, 3);
    } else if (name == "--port-id") {
      o.portId = Integer(name, value, 0, 1);
    } else if (name == "--seed") {
      // Kept within the signed 32-bit range because Integer returns an int.
      o.seed = static_cast<uint32_t>(Integer(name, value, 0, 0x7FFFFFFF));
    } else if (name == "--exception-code") {
      o.exceptionCode = Integer(name, value, 1, 255);
    } else if (name == "--slow-ms") {
      o.slowMs = Integer(name, value, 0, 60000);
    } else if (name == "--pace") {
      // A bare --pace has an empty value and turns pacing on, as does "--pace=1"; any other value,
      // such as "--pace=0", turns it off.
      o.paced = value.empty() || value == "1";
    } else if (name == "--stats") {
      o.statsFile = value;
    } else {
      // Names not matched above are tried as fault options, then as bootloader options; only a
      // name that neither recognises is an error.
      bool fault = false;
      for (int k = 0; k < SimFaults::kKindCount; ++k) {
        const auto kind = static_cast<SimFaults::Kind>(k);
        if (name == SimFaults::OptionName(kind)) {
          o.faults.Set(kind, SimFaults::ParseSchedule(name, value));
          fault = true;
        }
      }
      if (!fault && !ParseBootloaderOption(name, value, o.boot)) {
        throw std::invalid_argument("unknown option " + name + " (see --help)");
      }
      // Remembers explicit bootloader id and model so the defaults after the loop do not overwrite
      // them.
      bootIdGiven = bootIdGiven || name == "--boot-id";
      bootModelGiven = bootModelGiven || name == "--boot-model";
    }
  }
  // --help alone is enough; without it the link path is mandatory.
  if (!o.help && o.link.empty()) throw std::invalid_argument("--link PATH is required");
  // Unless told otherwise the bootloader introduces itself as the simulated hardware's:
  // id 1 and the model's own number on the base hardware, id 2 on the second hardware.
  if (!bootIdGiven) o.boot.bootloaderId = o.model == 4 ? 2 : 1;
  if (!bootModelGiven) o.boot.firmwareModel = static_cast<uint8_t>(o.model);
  // Seeded after the loop, so --seed counts wherever it appears on the line.
  o.faults.Seed(o.seed);
  return o;
}

std::string SimOptionsHelp() {
  return "Usage: dravix-sim --model N --link PATH [options]\n"
         "Plays one Dravix controller on a pseudo-terminal until SIGTERM. PATH becomes a\n"
         "symbolic link to the pty; open it as the serial port.\n"
         "\n"
         "  --model N             1 DX5200-HVL, 2 DX5200-PID, 3 DX5200-WNDL, 4 DX5210-TPX (default 1)\n"
         "  --link PATH           symbolic link to create for the pty (required)\n"
         "  --presets FILE        presets database (default Presets.dx next to the executable)\n"
         "  --address N           slave address 1-247 (default: the presets' tag 134)\n"
         "  --addressing-mode N   0 or 1 (default: the presets' tag 137)\n"
         "  --baud CODE           0-4 = 2400, 4800, 9600, 19200, 38400 (default: tag 135)\n"
         "  --parity CODE         0 8N1, 1 8N2, 2 8E1, 3 8O1 (default: tag 136)\n"
         "  --port-id N           model 4: the controller port the PC is on, 0 or 1 (default: tag 144)\n"
         "  --pace                release each reply when its last byte would have left a wire\n"
         "                        at the line's baud rate\n"
         "  --stats FILE          write the counters here at exit and on SIGUSR1\n"
         "\n"
         "Firmware: after the run-mode marker and a reset the controller runs the image its\n"
         "program memory holds. An image that starts at 0x800 with the name block\n"
         "\"DRAVIX F7040n\" (the build's sample images F70401.hex to F70405.hex) makes it\n"
         "answer as model n (n = 4 or 5: model 4), keeping its link settings, and it\n"
         "stores that model in the firmware-model byte (EEPROM 0x3FE) on the base hardware;\n"
         "any other image leaves the model it ran before.\n"
         "\n"
         "Faults (WHEN is a rate 0-1, or every:N for every Nth request to this slave):\n"
         "  --seed N              seed of the random faults (default 1)\n"
         "  --fault-vanish WHEN   the port disappears (the simulator exits)\n"
         "  --fault-no-reply WHEN the request is not answered\n"
         "  --fault-exception WHEN an exception reply with --exception-code N (default 4)\n"
         "  --fault-crc WHEN      the reply has a bad CRC\n"
         "  --fault-wrong-slave WHEN the reply comes from another slave address\n"
         "  --fault-byte-count WHEN a read's reply is one register short\n"
         "  --fault-slow WHEN     the reply is late by --slow-ms MS (default 50)\n"
         "\n" +
         BootloaderOptionsHelp();
}
