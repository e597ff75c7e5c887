#pragma once
// The main window: a multiple-document window with the menu bar, toolbar and status strip
// from which every other window opens. It owns the one parameter model (DX), the one Modbus
// master of the link (Mbaxp1) and the four link settings, loads the stored settings and the
// command line at start-up and stores the settings when it unloads.
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "model/ClassDravix.h"
#include "model/DravixHost.h"
#include "model/InitArray.h"
#include "platform/Mbaxp.h"

class QAction;
class QCloseEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;
class ActivityLight;

class MDIFormMain : public QMainWindow, public DravixHost {
  Q_OBJECT

 public:
  static constexpr int VersionMajor = 1;
  static constexpr int VersionMinor = 0;
  static constexpr int VersionRevision = 0;
  // "major.minor.revision", as the report and the about box show it.
  static QString VersionText();
  // The settings live under the application title followed by "RevB".
  static QString SettingsAppName();

  // presetsPath empty = Presets.dx next to the executable.
  explicit MDIFormMain(const QString& presetsPath = QString(), QWidget* parent = nullptr);
  ~MDIFormMain() override;

  // The start-up of the program, run once after construction with the argument text (the
  // program's own name excluded).
  void MDIForm_Load(const QString& commandLine);
  // Stores the settings; runs when the window closes.
  void MDIForm_Unload();

  // The four link settings.
  int16_t CommPort = 1;
  int16_t BaudRateCode = 4;
  int16_t ParityStopCode = 1;
  int16_t ModbusAddress = 1;

  // Start-up flags and the current parameter file ("" while there is none).
  bool CheckoutEnabled = false;
  bool ShowCommandLine = false;
  bool ClearRegistry = false;
  QString CommandLineFile;
  QString CurrentFileName;

  // The one parameter model.
  ClassDravix DX;

  // DravixHost.
  Mbaxp* Mbaxp1() override { return &mbaxp1_; }
  void ModelLoaded(int16_t model) override;
  void NewModelDefined() override;

  // True while the Ctrl key is held down.
  virtual bool CtrlKey() const;
  void UpdateStatusBarPanels();
  QString AddLineWrap(const QString& TextStr, int16_t WrapPosition) const;
  void UpdateCaption();

  // Menus, as laid out.
  QMenu* mnuFile = nullptr;
  QAction* mnuFileNew = nullptr;
  QAction* mnuFileOpen = nullptr;
  QAction* mnuFileClose = nullptr;
  std::array<QAction*, 2> mnuFileSave{};
  QAction* mnuFilePrint = nullptr;
  QAction* mnuFileNotes = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuOptions = nullptr;
  QAction* mnuOptionsComms = nullptr;
  QAction* mnuOptionsPreferences = nullptr;
  QMenu* mnuTools = nullptr;
  QAction* mnuToolsOnline = nullptr;
  QAction* mnuToolsCommStatus = nullptr;
  QAction* mnuToolsParams = nullptr;
  QAction* mnuToolsCheckout = nullptr;
  QAction* mnuToolsUpgradeFirmware = nullptr;
  QAction* mnuToolsDebug = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpAbout = nullptr;

  QToolBar* Toolbar1 = nullptr;
  // The toolbar button with this key ("Online", "Offline", "Parameters", "Open File",
  // "Save File", "Save DX", "Exit"); null for another key.
  QAction* ToolbarButton(const QString& key) const;

  QMdiArea* MdiArea = nullptr;

  // Status strip: panel 1 to 4 of StatusBarMain and the three shapes of the activity light.
  QString StatusPanelText(int panel) const;
  void SetStatusPanelText(int panel, const QString& text);
  bool ActivityShapeLit(int index) const;
  QWidget* picComActivityContainer() const;
  // The status bar's simple style: one blank panel in place of its four, while the firmware
  // window is open (MDIFormMainFirmware.cpp).
  void SetStatusBarSimple(bool simple);
  bool StatusBarSimple() const;

  // Menu and toolbar handlers.
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileClose_Click();
  void mnuFileSave_Click(int Index);
  void mnuFilePrint_Click();
  void mnuFileNotes_Click();
  void mnuFileExit_Click();
  void mnuOptionsComms_Click();
  void mnuOptionsPreferences_Click();
  void mnuToolsOnline_Click();
  void mnuToolsCommStatus_Click();
  void mnuToolsParams_Click();
  void mnuToolsCheckout_Click();
  void mnuToolsUpgradeFirmware_Click();
  void mnuToolsDebug_Click();
  void mnuHelpAbout_Click();
  void Toolbar1_ButtonClick(const QString& key);
  void StatusBarMain_PanelClick(const QString& key);
  void picComActivityContainer_DblClick();

  // Prints one copy of the parameter report on printer.
  void PrintReport(QPrinter& printer, bool ModifiedOnly, bool HideLinked);

  // The windows the main window keeps open (null while closed).
  QWidget* ParametersWindow() const;
  QWidget* CommStatusWindow() const;
  QWidget* NotesWindow() const;
  QWidget* PreferencesWindow() const;
  QWidget* DebugWindow() const;

  // ---- Link state machine: begin --------------------------------------------------------
  // Written in MDIFormMainLink.cpp and the link's own files; members may be added here.
 public:
  void GoOnline(bool& ReadFlag);
  void GoOffline();
  void WriteFirst() override;
  void WriteNext();
  int16_t GetMbaxpBaudRate(int16_t DXBaudRateCode) const;
  int16_t GetMbaxpParity(int16_t DXParityStopCode) const;
  int16_t GetMbaxpStopBits(int16_t DXStopBitsCode) const;

  // Link counters: zero at start, never reset.
  int32_t ValidResponseCount = 0;
  int32_t ExceptionResponseCount = 0;
  int32_t NoResponseCount = 0;
  int32_t CrcErrorCount = 0;

 private:
  void StartScanning();
  void Mbaxp1_RequestComplete(int16_t ID);
  void Mbaxp1_RequestError(int16_t ID, int16_t Code);
  void ApplyDeviceCommSettings(int16_t Kind);
  // Lets the single write in flight end and handles its outcome, without running the event
  // loop: going offline does not give the handlers a turn. A write on the wire ends within its
  // reply time-out; one still queued first waits for the transaction on the wire and, after a
  // missing reply, for the line to stay silent for one more reply time-out.
  void SettleSingleWrite();
  // Options > "Communications...": opens the link settings window.
  void ShowFormCommunications();

  bool WriteFileOnConnect = false;

 public:
  // The download's progress window and the link settings window (null while closed).
  QWidget* ProgressWindow() const;
  QWidget* CommunicationsWindow() const;

 private:
  QWidget* MakeProgressBar();
  QWidget* MakeCommunications();
  void UnloadProgressBar();
  // The application's hourglass pointer on or off; calls balance themselves.
  void SetHourglass(bool on);
  // The hourglass for the life of the object, whatever SetHourglass does meanwhile.
  struct Hourglass {
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
  };
  // Stops the scan requests of the last plan.
  void StopScanning();
  // Ends a download that cannot go on: tag's write failed or could not be sent.
  void AbortDownload(int16_t tag);
  QPointer<QMdiSubWindow> progressWindow_;
  QPointer<QMdiSubWindow> communicationsWindow_;
  bool hourglass_ = false;
  // Where the link's start-up stands. The probe and the identification repeat until their
  // first completion is handled, so a further run already on the wire (or queued while the
  // user-interface thread was busy) can still complete afterwards; only the first one counts.
  enum class LinkStartup { Offline, Probing, Identifying, Identified };
  LinkStartup linkStartup_ = LinkStartup::Offline;
  // ---- Link state machine: end ----------------------------------------------------------

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // For the link code: the menu and toolbar items of the online (true) or offline state, in
  // the order the link sets them; panel 1's status text; the activity light.
  void SetLinkMenuState(bool online);
  void SetCommStatus(const QString& state);
  void AnimateCommActivity(bool Active);
  int16_t ReadInterval(int16_t baudRateCode) const;

  void CreateMenus();
  void CreateToolbar();
  void CreateStatusStrip();
  void SetStartupMenuState();
  void ProcessCommandLine(const QString& CmdLine);
  void LoadSettings();
  void OpenCommandLineFile();
  // A command that closes, replaces or saves the parameter set, or ends the program, never
  // runs inside an assignment's wait, however it arrives: inside one it is kept (true) and
  // runs once the wait is over, in the order the commands came; `command` is its menu item,
  // and a command asked again while kept is kept once. With the single write in flight, it
  // is kept the same way and waits for that write (true). Otherwise (false) it goes on at
  // once. Once Exit has been accepted every command is dropped (true).
  bool KeptForWait(QAction* command, std::function<void()> work);
  bool ConfirmGoOffline();
  // File > Exit up to unloading: false when the user chose to stay.
  bool ExitSteps();
  void ReportOpenResult(int16_t result, const QString& path);
  // Shows a child window in the document area, or brings an open one to the front.
  QMdiSubWindow* ShowChild(QPointer<QMdiSubWindow>& slot, QWidget* (MDIFormMain::*make)());
  QWidget* MakeCommStatus();
  QWidget* MakeNotes();
  QWidget* MakePreferences();
  QWidget* MakeDebug();
  QWidget* MakeParameters();
  QWidget* MakeCheckout();
  QWidget* MakeCheckoutTpx();
  void picStatusBarContainer_Resize();

  Mbaxp mbaxp1_;
  InitArray::IndexedArray<int16_t> ReadIntervalTable;  // ms by baud code, filled at start-up
  int16_t activityPhase_ = 0;
  bool unloading_ = false;
  QString lastDialogFileName_;

  QWidget* picStatusBarContainer_ = nullptr;
  ActivityLight* activityLight_ = nullptr;
  QWidget* StatusBarMain_ = nullptr;
  std::array<QLabel*, 4> panels_{};

  QPointer<QMdiSubWindow> parametersWindow_;
  QPointer<QMdiSubWindow> commStatusWindow_;
  QPointer<QMdiSubWindow> notesWindow_;
  QPointer<QMdiSubWindow> preferencesWindow_;
  QPointer<QMdiSubWindow> debugWindow_;
  QPointer<QMdiSubWindow> checkoutWindow_;
  QPointer<QMdiSubWindow> checkoutTpxWindow_;
};
