// The bootloader packet decoder and the boot-mode device on arbitrary line bytes: no crash,
// and every answer the device gives must decode as whole packets of the framing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/PicBootFrame.h"
#include "sim/BootloaderDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BootloaderDevice device{BootloaderOptions{}};  // memory persists like the real one
  // Split the input into two reads at a point the input chooses, as a tty may deliver it.
  const size_t split = size > 0 ? data[0] % (size + 1) : 0;
  std::vector<uint8_t> reply = device.Receive(data, split);
  const std::vector<uint8_t> rest = device.Receive(data + split, size - split);
  reply.insert(reply.end(), rest.begin(), rest.end());
  device.LeaveRequested();

  PicBootFrame::Decoder decoder;
  for (uint8_t b : reply) {
    const PicBootFrame::Decoder::Event e = decoder.Feed(b);
    if (e == PicBootFrame::Decoder::Event::BadChecksum ||
        e == PicBootFrame::Decoder::Event::Overflow)
      std::abort();
  }
  if (decoder.InFrame()) std::abort();  // an answer never ends inside a packet
  return 0;
}
