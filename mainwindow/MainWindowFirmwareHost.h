#pragma once
// The main window as the firmware window's FirmwareHost: its port, link settings, slave
// address, Ctrl key, status bar, "Checkout..." item and model picker.
#include "firmware/FirmwareHost.h"

class MDIFormMain;

class MainWindowFirmwareHost : public FirmwareHost {
 public:
  explicit MainWindowFirmwareHost(MDIFormMain& main) : main_(main) {}

  int16_t CommPort() const override;
  const Mbaxp& Mbaxp1() const override;
  int16_t ModbusAddress() const override;
  bool CtrlKey() const override;
  void SetStatusBarSimple(bool simple) override;
  bool CheckoutMenuVisible() const override;
  std::optional<int16_t> SelectModel(const std::vector<int16_t>& disabledOptions,
                                     QWidget* parent) override;

 private:
  MDIFormMain& main_;
};
