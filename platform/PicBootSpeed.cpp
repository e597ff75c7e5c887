// Kept apart from PicBootPort.cpp: <asm/termbits.h> (termios2) clashes with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include "PicBootPort.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

bool PicBootSetBitRate(int fd, int32_t bitRate) {
  struct termios2 tio;
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  // BOTHER in place of the CBAUD rate code makes the driver take the rates from c_ispeed and
  // c_ospeed.
  tio.c_cflag &= ~CBAUD;
  tio.c_cflag |= BOTHER;
  tio.c_ispeed = static_cast<speed_t>(bitRate);
  tio.c_ospeed = static_cast<speed_t>(bitRate);
  return ioctl(fd, TCSETS2, &tio) == 0;
}
