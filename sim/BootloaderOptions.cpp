/*
 * Turns the simulator's boot-mode command-line options into a BootloaderOptions value.
 * ParseBootloaderOption matches the option name, converts its text with the Number, Rate, List or
 * Flag helper, and stores the result, overwriting any earlier value. Each helper throws
 * std::invalid_argument naming the option, so a bad value stops parsing instead of being clamped.
 */
#include "BootloaderOptions.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

unsigned long Number(const std::string& name, const std::string& text, unsigned long max) {
  // Checked first because strtoul on "" reads 0 and leaves end at the terminator, which the test
  // below would accept.
  if (text.empty()) throw std::invalid_argument(name + " needs a number");
  char* end = nullptr;
  // Base 0 lets strtoul take decimal, 0x-prefixed hex, and octal after a leading 0, so "010" reads
  // as 8.
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);  // decimal or 0x...
  // strtoul accepts a minus sign and wraps the value, so "-1" is refused by its first character.
  if (*end != '\0' || text[0] == '-' || value > max)
    throw std::invalid_argument(name + ": not a number from 0 to " + std::to_string(max) + ": " +
                                text);
  return value;
}

double Rate(const std::string& name, const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The negated range test also rejects a NaN parsed from "nan", since every comparison with NaN
  // is false.
  if (text.empty() || *end != '\0' || !(value >= 0.0 && value <= 1.0))
    throw std::invalid_argument(name + ": not a rate from 0 to 1: " + text);
  return value;
}

std::set<uint32_t> List(const std::string& name, const std::string& text) {
  std::set<uint32_t> out;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) out.insert(Number(name, item, 0xFFFFFFFFul));
  if (out.empty()) throw std::invalid_argument(name + " needs a list of numbers");
  return out;
}

bool Flag(const std::string& name, const std::string& text) {
  // An empty value means the flag was given without an argument, which turns it on.
  if (text.empty() || text == "1" || text == "true" || text == "yes") return true;
  if (text == "0" || text == "false" || text == "no") return false;
  throw std::invalid_argument(name + ": expected 0 or 1: " + text);
}

}  // namespace

bool IsBootloaderFlag(const std::string& name) { return name == "--boot-start"; }

bool ParseBootloaderOption(const std::string& name, const std::string& value,
                           BootloaderOptions& out) {
  if (name == "--boot-start") {
    out.startInBootMode = Flag(name, value);
  } else if (name == "--boot-version") {
    // Splits at the first dot: "1.2" gives major 1 and minor 2, while "1.2.3" fails because "2.3"
    // is not a number.
    const size_t dot = value.find('.');
    if (dot == std::string::npos) throw std::invalid_argument(name + ": expected MAJOR.MINOR");
    out.versionMajor = static_cast<uint8_t>(Number(name, value.substr(0, dot), 255));
    out.versionMinor = static_cast<uint8_t>(Number(name, value.substr(dot + 1), 255));
  } else if (name == "--boot-id") {
    out.bootloaderId = static_cast<uint8_t>(Number(name, value, 255));
  } else if (name == "--boot-model") {
    out.firmwareModel = static_cast<uint8_t>(Number(name, value, 255));
  } else if (name == "--boot-seed") {
    out.seed = static_cast<uint32_t>(Number(name, value, 0xFFFFFFFFul));
  } else if (name == "--boot-no-reply") {
    out.noReplyRate = Rate(name, value);
  } else if (name == "--boot-bad-checksum") {
    out.badChecksumRate = Rate(name, value);
  } else if (name == "--boot-drop-packets") {
    out.noReplyPackets = List(name, value);
  } else if (name == "--boot-corrupt-packets") {
    out.badChecksumPackets = List(name, value);
  } else if (name == "--boot-verify-mismatch") {
    out.verifyMismatchAddresses = List(name, value);
  } else if (name == "--boot-silent-after") {
    out.silentAfter = static_cast<uint32_t>(Number(name, value, 0xFFFFFFFFul));
  } else {
    // A name that is not a boot option is left to the caller rather than treated as an error.
    return false;
  }
  return true;
}

std::string BootloaderOptionsHelp() {
  return "Boot mode (PIC18F2525 serial bootloader):\n"
         "  --boot-start                 start in boot mode instead of application mode\n"
         "  --boot-version MAJOR.MINOR   bootloader version (default 1.0)\n"
         "  --boot-id N                  bootloader id 0-255 (default 1, 2 with --model 4)\n"
         "  --boot-model N               firmware-model byte at EEPROM 0x3FE (default: the\n"
         "                               --model number; 255 blank)\n"
         "  --boot-seed N                seed of the random faults (default 1)\n"
         "  --boot-no-reply P            chance 0-1 that a packet gets no answer\n"
         "  --boot-bad-checksum P        chance 0-1 that an answer has a bad checksum\n"
         "  --boot-drop-packets N,...    packets (counted from 1) that get no answer\n"
         "  --boot-corrupt-packets N,... packets whose answer has a bad checksum\n"
         "  --boot-verify-mismatch A,... program addresses that store a wrong byte when written\n"
         "  --boot-silent-after N        answer nothing after the first N packets\n";
}
