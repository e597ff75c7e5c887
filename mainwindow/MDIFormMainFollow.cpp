// Following the device's link settings: the main window's mappers (the codes themselves are the
// link's rules) and the follow-up after the device acknowledged a write of one of its own link
// parameters.
#include "mainwindow/MDIFormMain.h"
#include "link/DeviceLinkSettings.h"
#include "link/MbaxpSupport.h"
#include "link/OnlineLink.h"

int16_t MDIFormMain::GetMbaxpBaudRate(int16_t DXBaudRateCode) const {
  return DeviceLinkSettings::MbaxpBaudRate(DXBaudRateCode);
}

int16_t MDIFormMain::GetMbaxpParity(int16_t DXParityStopCode) const {
  return DeviceLinkSettings::MbaxpParity(DXParityStopCode);
}

int16_t MDIFormMain::GetMbaxpStopBits(int16_t DXStopBitsCode) const {
  return DeviceLinkSettings::MbaxpStopBits(DXStopBitsCode);
}

void MDIFormMain::ApplyDeviceCommSettings(int16_t Kind) {
  StopScanning();
  mbaxp1_.ClosePort();
  auto value = [this](int16_t tag) { return int16_t(DX.ParamValue(tag)); };
  auto takeLine = [this](int16_t baudCode, int16_t parityStopCode) {
    BaudRateCode = baudCode;
    ParityStopCode = parityStopCode;
    mbaxp1_.SetBaudRate(GetMbaxpBaudRate(BaudRateCode));
    mbaxp1_.SetParity(GetMbaxpParity(ParityStopCode));
    mbaxp1_.SetStopBits(GetMbaxpStopBits(ParityStopCode));
  };
  switch (Kind) {
    case OnlineLink::FollowFirstPort:
      takeLine(value(ClassDravix::TagBaudCode), value(ClassDravix::TagParityStopCode));
      break;
    case OnlineLink::FollowSecondPort:
      takeLine(value(ClassDravix::TagBaudCode2), value(ClassDravix::TagParityStopCode2));
      break;
    case OnlineLink::FollowAddress:
      ModbusAddress = value(ClassDravix::TagNodeAddress);
      DX.SetAddressingMode(value(ClassDravix::TagAddressingMode));
      break;
    case OnlineLink::FollowPresets:
      takeLine(int16_t(DX.ParamPreset(ClassDravix::TagBaudCode)),
               int16_t(DX.ParamPreset(ClassDravix::TagParityStopCode)));
      ModbusAddress = int16_t(DX.ParamPreset(ClassDravix::TagNodeAddress));
      DX.SetAddressingMode(int16_t(DX.ParamPreset(ClassDravix::TagAddressingMode)));
      break;
    default:
      break;
  }
  UpdateStatusBarPanels();
  if (!mbaxp1_.OpenPort()) {
    // Polling a closed port would only fail in silence: say why and show the link offline.
    const int16_t code = mbaxp1_.LastError();
    GoOffline();
    SetCommStatus(MbaxpSupport::MbaxpErrorText(code));
    return;
  }
  StartScanning();
}
