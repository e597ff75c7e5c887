// The simulator's boot-mode device, built into this test executable so the tests drive the
// very code dravix-sim runs.
#include "sim/BootloaderDevice.cpp"
#include "sim/BootloaderOptions.cpp"
