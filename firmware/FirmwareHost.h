#pragma once
// What the firmware window needs of the main window, and nothing more: the main link's port
// and serial settings, the slave address, the Ctrl key, the main status bar's simple mode,
// whether the "Checkout..." menu item is visible, and the model picker. The main window
// implements it; tests may implement it without any main window.
#include <cstdint>
#include <optional>
#include <vector>

class Mbaxp;
class QWidget;

class FirmwareHost {
 public:
  virtual ~FirmwareHost() = default;

  // The main window's PC port number (its public CommPort).
  virtual int16_t CommPort() const = 0;
  // The main window's Modbus master, whose serial settings the boot-mode entry copies.
  virtual const Mbaxp& Mbaxp1() const = 0;
  // The main window's slave address (its public ModbusAddress), read before each request.
  virtual int16_t ModbusAddress() const = 0;
  // True while the Ctrl key is held down.
  virtual bool CtrlKey() const = 0;
  // True: the main status bar shows one blank simple panel; false: its normal panels.
  virtual void SetStatusBarSimple(bool simple) = 0;
  // The Visible state of the main window's "Checkout..." menu item.
  virtual bool CheckoutMenuVisible() const = 0;
  // Shows the model picker modally over parent with the listed model options disabled; the
  // chosen model, or nothing when it was cancelled.
  virtual std::optional<int16_t> SelectModel(const std::vector<int16_t>& disabledOptions,
                                             QWidget* parent) = 0;
};
