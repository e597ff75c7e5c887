#pragma once
// The firmware window: the one-button upgrade and, behind a Ctrl+click on the icon, the
// bootloader tools (connect, read, erase and write the device, HEX import and export, run
// mode and reset, boot-mode entry over its own Modbus master). Modal; the main window opens
// it while its own link is closed and reaches it only through FirmwareHost.
//
// While an operation runs (a range operation pumps the event queue between transfers) no
// other device, HEX or data-file button starts anything; "Abort" stays live. A close asked
// for meanwhile aborts the operation and closes the window once it has ended.
//
// The device calls block without running the event queue, so every status text, button
// state and progress-bar change is painted when it is set.
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

#include "firmware/FirmwareRules.h"
#include "platform/Mbaxp.h"

class FirmwareHost;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class FormUpgradeFirmware : public QDialog {
  Q_OBJECT

 public:
  static constexpr int CompactHeight = 2700;   // twips, outer height
  static constexpr int ExpandedHeight = 7100;
  static constexpr int ProgressMaximum = 49136;

  // Loads the window (its load handler runs here).
  explicit FormUpgradeFirmware(FirmwareHost& host, QWidget* parent = nullptr);
  ~FormUpgradeFirmware() override;

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* CommandUpgradeFirmware = nullptr;
  QPushButton* CommandClose = nullptr;
  QFrame* Frame1 = nullptr;
  QPushButton* CommandEnterBootMode = nullptr;
  QPushButton* CommandConnect = nullptr;
  QPushButton* CommandDisconnect = nullptr;
  QPushButton* CommandRead = nullptr;
  QPushButton* CommandOpenHexFile = nullptr;
  QPushButton* CommandErase = nullptr;
  QPushButton* CommandSaveHexFile = nullptr;
  QPushButton* CommandWrite = nullptr;
  QPushButton* CommandEraseFiles = nullptr;
  QPushButton* CommandRunApp = nullptr;
  QPushButton* CommandViewDataFiles = nullptr;
  QPushButton* CommandAbort = nullptr;
  QWidget* StatusBar1 = nullptr;
  // The window's own Modbus master, used only by the boot-mode entry.
  Mbaxp Mbaxp2;

  // Status bar panels 1 to 5.
  QString StatusPanelText(int panel) const;
  // The window's outer height in twips (2700 compact, 7100 expanded).
  int Height() const { return heightTwips_; }
  // True while a handler's operation runs.
  bool OperationRunning() const { return running_ > 0; }

  // Called by the range operations: shows the address when it is at most 49136.
  void UpdateProgressBar(int32_t Progress);

  // Event handlers.
  void picIcon_Click();
  void CommandUpgradeFirmware_Click();
  void CommandClose_Click();
  void CommandEnterBootMode_Click();
  void CommandConnect_Click();
  void CommandDisconnect_Click();
  void CommandRead_Click();
  void CommandErase_Click();
  void CommandWrite_Click();
  void CommandRunApp_Click();
  void CommandAbort_Click();
  void CommandOpenHexFile_Click();
  void CommandSaveHexFile_Click();
  void CommandEraseFiles_Click();
  void CommandViewDataFiles_Click();

 protected:
  // The close box and Esc: closed as "Close" is.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Operation;
  friend class Operation;

  void CreateControls();
  void Form_Load();
  void Form_Unload();
  // Unloads the window, or, while an operation runs, aborts it and unloads when it ends.
  void Unload();
  void SetHeight(int twips);
  void SetStatus(int panel, const QString& text);
  void SetButtons(FirmwareRules::Moment moment);
  void ShowProgressBar(bool shown);
  void SetBusyPointer(bool busy);

  // The operations behind the buttons.
  bool ConnectBootloader();
  void DisconnectBootloader();
  void Disconnect();  // the "Disconnect" button's steps
  bool PlaceInBootMode();
  bool ImportHexFile(const QString& FileName);
  void ExportHexFile();
  bool EraseDevice();
  bool WriteDevice();
  void ReadDevice();
  bool SetRunMode();
  void EraseDataFiles();
  void ViewDataFiles();
  void RunUpgrade();
  // False when no viewer could be started; the caller says so.
  bool ShowInViewer(const QString& fileName);

  FirmwareHost& host_;
  std::array<QLabel*, 5> panels_{};
  FirmwareRules::ButtonStates buttons_;
  int heightTwips_ = CompactHeight;
  int running_ = 0;
  bool closePending_ = false;
  bool unloaded_ = false;
};
