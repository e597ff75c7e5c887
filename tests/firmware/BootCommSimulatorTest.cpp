// End to end: the one-button upgrade's device work against dravix-sim in boot mode, through
// the real library on the simulator's own pty and the sample image of the build.
#include <map>

#include "FirmwareTestFiles.h"
#include "firmware/BootComm.h"
#include "platform/PicBoot.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TestPaths.h"

namespace {

// Starts the built simulator in boot mode as model 3, with bootloader version 1.1 and id 1, on
// port 4, which is why COM4 is opened. The device work then follows in order: read the identity,
// import the image, erase, write, read back, compare, set the marker and reset.
TEST(BootCommSimulator, UpgradeOfASimulatedControllerInBootMode) {
  const QString image = TestPaths::BinDir() + "/Firmware/F70403.hex";
  ASSERT_TRUE(HexFileAccess::FileExists(image)) << "build the sample images first";
  ASSERT_TRUE(QFile::exists(TestPaths::SimulatorExe())) << "build dravix-sim first";
  SimProcess sim({"--model", "3", "--boot-start", "--boot-version", "1.1", "--boot-id", "1",
                  "--boot-model", "3"},
                 4);
  ASSERT_TRUE(sim.Running()) << sim.Log().toStdString();

  BootComm::BootPortHandle = PicBoot::OpenPIC("COM4", 38400, 1000);
  ASSERT_GT(BootComm::BootPortHandle, 0);
  EXPECT_EQ(BootComm::ReadBootVersion(), "V1.1");
  EXPECT_EQ(BootComm::ReadBootloaderId(), 1);
  EXPECT_EQ(BootComm::ReadEepromByte(0x3FE), 3);

  ASSERT_EQ(HexFileAccess::ImportHexLinear(image), 1);
  // The erase and the read-back span the same range, 0x800..0xBFFF.
  EXPECT_EQ(BootComm::EraseDeviceRange(0x800, 0xBFFF), 1);
  EXPECT_EQ(BootComm::WriteDeviceRange(8, 1, 2, "PROGMEM.MCP"), 1);
  EXPECT_EQ(DataFile("ERROR.MCP"), QByteArray());
  ASSERT_EQ(BootComm::ReadDeviceRange(0x800, 0xBFFF, 1, 1, "READBACK.MCP"), 1);
  const auto written = ParsedLines("PROGMEM.MCP");
  const auto device = ParsedLines("READBACK.MCP");
  // 0x800..0xBFFF is 0xB800 = 47104 bytes, which is 2944 lines of 16.
  ASSERT_EQ(device.size(), 2944u);
  ASSERT_FALSE(written.empty());
  // Only the lines the image wrote are compared; any other line of the read-back is not checked.
  for (const auto& [address, line] : written)
    EXPECT_EQ(device.at(address).Bytes, line.Bytes) << std::hex << address;

  EXPECT_EQ(BootComm::WriteRunModeMarker(), 1);
  BootComm::ResetDevice();
  PicBoot::ClosePIC(BootComm::BootPortHandle);
  BootComm::BootPortHandle = -1;
  // boot_mode 0 shows that the marker and the reset sent the device to its application.
  EXPECT_EQ(sim.Stop()["boot_mode"], 0) << sim.Log().toStdString();  // running its application
}

}  // namespace
