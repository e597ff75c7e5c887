// The link's request state machine. These are the first, minimal bodies: going online opens
// the port and shows the online state, going offline closes it; the probe, identification,
// polling and downloads follow.
#include "link/MDIFormMain.h"

void MDIFormMain::GoOnline(bool& ReadFlag) {
  (void)ReadFlag;
  if (!Mbaxp1()->OpenPort()) return;
  SetLinkMenuState(true);
}

void MDIFormMain::GoOffline() {
  Mbaxp1()->ClosePort();
  SetLinkMenuState(false);
  SetCommStatus(QStringLiteral("Offline"));
  AnimateCommActivity(false);
}

void MDIFormMain::WriteFirst() {}

void MDIFormMain::WriteNext() {}

void MDIFormMain::StartScanning() {}

void MDIFormMain::Mbaxp1_RequestComplete(int16_t ID) { (void)ID; }

void MDIFormMain::Mbaxp1_RequestError(int16_t ID, int16_t Code) {
  (void)ID;
  (void)Code;
}

void MDIFormMain::ApplyDeviceCommSettings(int16_t Kind) { (void)Kind; }

void MDIFormMain::ShowFormCommunications() {}

int16_t MDIFormMain::GetMbaxpBaudRate(int16_t DXBaudRateCode) const {
  switch (DXBaudRateCode) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 7;
    default: return 8;
  }
}

int16_t MDIFormMain::GetMbaxpParity(int16_t DXParityStopCode) const {
  if (DXParityStopCode == 2) return 2;
  if (DXParityStopCode == 3) return 1;
  return 0;
}

int16_t MDIFormMain::GetMbaxpStopBits(int16_t DXStopBitsCode) const {
  return (DXStopBitsCode == 0 || DXStopBitsCode == 2 || DXStopBitsCode == 3) ? 0 : 1;
}
