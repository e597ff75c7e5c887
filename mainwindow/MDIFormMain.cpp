/*
 * Builds the program's main window: its menus, its toolbar and a status strip of an activity light
 * and four text panels. It also keeps the link settings that drive the Modbus master mbaxp1_.
 * MDIForm_Load must run after construction: it reads the Ctrl key and the command line, loads the
 * stored settings and copies them into the master. It then sets the startup menu state and opens
 * any file named on the command line. Enabling then follows SetLinkMenuState and ModelLoaded, and
 * closing runs the File > Exit questions before MDIForm_Unload saves settings and placement.
 */
#include "mainwindow/MDIFormMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <optional>

#include "mainwindow/CommandLine.h"
#include "mainwindow/FileAssociation.h"
#include "mainwindow/MDIFormMainStatusBar.h"
#include "link/MbaxpSupport.h"
#include "mainwindow/PathFunctions.h"
#include "mainwindow/PrintReport.h"
#include "mainwindow/ToolbarIcons.h"
#include "model/Global.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"

namespace {

// Section names in the settings store: Options holds the link settings and Startup holds the
// window placement.
const QString kOptions = QStringLiteral("Options");
const QString kStartup = QStringLiteral("Startup");
const QString kCommStatusPrefix = QStringLiteral("Communication Status: ");

// The stored text of a setting as a number; nothing when it does not read as one (an absent
// setting reads as its default).
std::optional<double> StoredNumber(const QString& appName, const QString& section,
                                   const QString& key, double defaultValue) {
  bool ok = false;
  // The default goes in as text, so an absent setting goes through the same parse; blanks around
  // the text are trimmed first, and a value that parses as NaN counts as no number.
  const double value =
      SettingsStore::GetSetting(appName, section, key, QString::number(defaultValue))
          .trimmed()
          .toDouble(&ok);
  if (!ok || std::isnan(value)) return std::nullopt;
  return value;
}

// A numeric setting: rounded to the nearest integer (a half to the even neighbour); a number
// out of range takes the nearer limit, a text that is no number the default.
int16_t GetNumericSetting(const QString& appName, const QString& section, const QString& key,
                          int16_t min, int16_t max, int16_t defaultValue) {
  const auto value = StoredNumber(appName, section, key, defaultValue);
  if (!value) return defaultValue;
  // For CommPort (1 to 255), a stored 2.5 gives 2 and 3.5 gives 4, while 0.4 gives 0 and then the
  // limit 1, and 300 gives 255.
  const double rounded = std::nearbyint(*value);
  return static_cast<int16_t>(std::clamp<double>(rounded, min, max));
}

// A code the rest of the program only knows within [min, max]: anything else, number or
// not, takes the default.
int16_t GetCodeSetting(const QString& appName, const QString& section, const QString& key,
                       int16_t min, int16_t max, int16_t defaultValue) {
  const auto value = StoredNumber(appName, section, key, defaultValue);
  // A text that is no number falls to the default, which then goes through the same range test.
  // For BaudRate (0 to 4), a stored 3.6 gives 4, while 5 or -1 gives the default 4 rather than the
  // nearer limit.
  const double rounded = value ? std::nearbyint(*value) : defaultValue;
  return (rounded < min || rounded > max) ? defaultValue : static_cast<int16_t>(rounded);
}

// A window placement value in twips, as a single-precision number; a text that is no number,
// or a value no screen can take, gives the default.
double GetPlacementSetting(const QString& appName, const QString& key, double defaultValue,
                           double min) {
  const auto value = StoredNumber(appName, kStartup, key, defaultValue);
  // The magnitude test caps every key at 1.0e7 twips either way; the lower limit is chosen by the
  // caller.
  if (!value || *value < min || std::fabs(*value) > 1.0e7) return defaultValue;
  // Returned through float, so the value keeps only single precision before it reaches the pixel
  // conversion.
  return static_cast<float>(*value);
}

}  // namespace

// Joined with dots, so major 2, minor 1 and revision 3 give 2.1.3.
QString MDIFormMain::VersionText() {
  return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

// Every setting this window reads or writes is stored under this name, the program title followed
// by RevB.
QString MDIFormMain::SettingsAppName() { return Global::AppTitle() + QStringLiteral("RevB"); }

// DX is a member built from the presets path, with this window as its second argument, before the
// body runs; the master's completion and error signals are then routed to this window's handlers.
MDIFormMain::MDIFormMain(const QString& presetsPath, QWidget* parent)
    : QMainWindow(parent), DX(presetsPath, this) {
  setObjectName(QStringLiteral("MDIFormMain"));
  setWindowTitle(Global::AppTitle());
  MdiArea = new QMdiArea(this);
  setCentralWidget(MdiArea);
  CreateMenus();
  CreateToolbar();
  CreateStatusStrip();
  connect(&mbaxp1_, &Mbaxp::RequestComplete, this,
          [this](int16_t id) { Mbaxp1_RequestComplete(id); });
  connect(&mbaxp1_, &Mbaxp::RequestError, this,
          [this](int16_t id, int16_t code) { Mbaxp1_RequestError(id, code); });
}

MDIFormMain::~MDIFormMain() {
  // The child windows work on DX: they go before it does.
  qDeleteAll(MdiArea->subWindowList());
  // A port still open at destruction is closed here, after the child windows are gone.
  if (mbaxp1_.PortOpen()) mbaxp1_.ClosePort();
}

void MDIFormMain::CreateMenus() {
  // Each item gets its object name, and gets a shortcut only when one is given; the default empty
  // sequence adds none.
  auto item = [this](QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = QKeySequence()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
  };
  mnuFile = menuBar()->addMenu(QStringLiteral("File"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  mnuFileNew = item(mnuFile, QStringLiteral("mnuFileNew"), QStringLiteral("New..."),
                    QKeySequence(Qt::CTRL | Qt::Key_N));
  mnuFileOpen = item(mnuFile, QStringLiteral("mnuFileOpen"), QStringLiteral("Open..."),
                     QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuFileClose = item(mnuFile, QStringLiteral("mnuFileClose"), QStringLiteral("&Close"));
  mnuFileSave[0] = item(mnuFile, QStringLiteral("mnuFileSave0"), QStringLiteral("Save"),
                        QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuFileSave[1] = item(mnuFile, QStringLiteral("mnuFileSave1"), QStringLiteral("Save As..."));
  mnuFile->addSeparator();
  mnuFilePrint = item(mnuFile, QStringLiteral("mnuFilePrint"), QStringLiteral("Print..."),
                      QKeySequence(Qt::CTRL | Qt::Key_P));
  mnuFile->addSeparator();
  mnuFileNotes = item(mnuFile, QStringLiteral("mnuFileNotes"), QStringLiteral("Notes"));
  mnuFile->addSeparator();
  mnuFileExit = item(mnuFile, QStringLiteral("mnuFileExit"), QStringLiteral("Exit"),
                     QKeySequence(Qt::CTRL | Qt::Key_X));

  mnuOptions = menuBar()->addMenu(QStringLiteral("Options"));
  mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
  mnuOptionsComms =
      item(mnuOptions, QStringLiteral("mnuOptionsComms"), QStringLiteral("Communications..."));
  mnuOptionsPreferences =
      item(mnuOptions, QStringLiteral("mnuOptionsPreferences"), QStringLiteral("Preferences..."));

  mnuTools = menuBar()->addMenu(QStringLiteral("Tools"));
  mnuTools->setObjectName(QStringLiteral("mnuTools"));
  mnuToolsOnline = item(mnuTools, QStringLiteral("mnuToolsOnline"), QStringLiteral("Online"));
  // Checkable so the menu can show the link state; the check given here is cleared again by
  // SetStartupMenuState during MDIForm_Load.
  mnuToolsOnline->setCheckable(true);
  mnuToolsOnline->setChecked(true);
  mnuToolsCommStatus =
      item(mnuTools, QStringLiteral("mnuToolsCommStatus"), QStringLiteral("Comm Status..."));
  mnuTools->addSeparator();
  mnuToolsParams = item(mnuTools, QStringLiteral("mnuToolsParams"), QStringLiteral("Parameters..."));
  mnuToolsCheckout =
      item(mnuTools, QStringLiteral("mnuToolsCheckout"), QStringLiteral("Checkout..."));
  mnuTools->addSeparator();
  mnuToolsUpgradeFirmware = item(mnuTools, QStringLiteral("mnuToolsUpgradeFirmware"),
                                 QStringLiteral("Upgrade Firmware..."));
  mnuToolsDebug = item(mnuTools, QStringLiteral("mnuToolsDebug"), QStringLiteral("Debug"));
  mnuToolsDebug->setVisible(false);

  mnuHelp = menuBar()->addMenu(QStringLiteral("Help"));
  mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
  mnuHelpAbout = item(mnuHelp, QStringLiteral("mnuHelpAbout"), QStringLiteral("About..."));

  connect(mnuFileNew, &QAction::triggered, this, [this] { mnuFileNew_Click(); });
  connect(mnuFileOpen, &QAction::triggered, this, [this] { mnuFileOpen_Click(); });
  connect(mnuFileClose, &QAction::triggered, this, [this] { mnuFileClose_Click(); });
  connect(mnuFileSave[0], &QAction::triggered, this, [this] { mnuFileSave_Click(0); });
  connect(mnuFileSave[1], &QAction::triggered, this, [this] { mnuFileSave_Click(1); });
  connect(mnuFilePrint, &QAction::triggered, this, [this] { mnuFilePrint_Click(); });
  connect(mnuFileNotes, &QAction::triggered, this, [this] { mnuFileNotes_Click(); });
  connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });
  connect(mnuOptionsComms, &QAction::triggered, this, [this] { mnuOptionsComms_Click(); });
  connect(mnuOptionsPreferences, &QAction::triggered, this,
          [this] { mnuOptionsPreferences_Click(); });
  // The check mark is the link's state, which the link code sets: a click must not flip it.
  connect(mnuToolsOnline, &QAction::triggered, this, [this](bool checked) {
    // A checkable action has already toggled its check before triggered arrives, so the old state
    // is put back first: mnuToolsOnline_Click chooses between going online and offline by that
    // check.
    mnuToolsOnline->setChecked(!checked);
    mnuToolsOnline_Click();
  });
  connect(mnuToolsCommStatus, &QAction::triggered, this, [this] { mnuToolsCommStatus_Click(); });
  connect(mnuToolsParams, &QAction::triggered, this, [this] { mnuToolsParams_Click(); });
  connect(mnuToolsCheckout, &QAction::triggered, this, [this] { mnuToolsCheckout_Click(); });
  connect(mnuToolsUpgradeFirmware, &QAction::triggered, this,
          [this] { mnuToolsUpgradeFirmware_Click(); });
  connect(mnuToolsDebug, &QAction::triggered, this, [this] { mnuToolsDebug_Click(); });
  connect(mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
}

void MDIFormMain::CreateToolbar() {
  Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setMovable(false);
  Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  struct Button {
    const char* key;
    const char* tip;
  };
  static const Button kButtons[] = {
      {"Online", "Open communications with DX5200-XXX"},
      {"Offline", "Close communications with DX5200-XXX"},
      {"Parameters", nullptr},
      {"Open File", "Open a file"},
      {"Save File", "Save current settings to a file"},
      {"Save DX", "Save changes in the DX5200-XXX"},
      {"Exit", "Exit program"},
  };
  // Each key is the button's caption, its object name for ToolbarButton and the value passed to
  // Toolbar1_ButtonClick; Parameters gets an empty tip.
  for (const Button& button : kButtons) {
    const QString key = QString::fromLatin1(button.key);
    QAction* action = Toolbar1->addAction(ToolbarIcons::Icon(key), key);
    action->setObjectName(key);
    action->setToolTip(button.tip ? QString::fromLatin1(button.tip) : QString());
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
  }
}

QAction* MDIFormMain::ToolbarButton(const QString& key) const {
  // A linear search by object name over the toolbar's actions; a key not in kButtons gives null.
  for (QAction* action : Toolbar1->actions())
    if (action->objectName() == key) return action;
  return nullptr;
}

void MDIFormMain::CreateStatusStrip() {
  // The strip is a container holding the activity light at its left and a row of four panels from
  // 960 twips on; the container is watched for resizes and each panel for mouse presses through
  // eventFilter.
  picStatusBarContainer_ = new QWidget(this);
  picStatusBarContainer_->setObjectName(QStringLiteral("picStatusBarContainer"));
  picStatusBarContainer_->setFixedHeight(Twips::ToPixelsY(375));
  picStatusBarContainer_->installEventFilter(this);

  activityLight_ = new ActivityLight(picStatusBarContainer_);
  activityLight_->setObjectName(QStringLiteral("picComActivityContainer"));
  Twips::Place(activityLight_, 100, 40, 855, 375);
  connect(activityLight_, &ActivityLight::DoubleClicked, this,
          [this] { picComActivityContainer_DblClick(); });

  StatusBarMain_ = new QWidget(picStatusBarContainer_);
  StatusBarMain_->setObjectName(QStringLiteral("StatusBarMain"));
  Twips::Place(StatusBarMain_, 960, 0, 15000, 375);
  auto* layout = new QHBoxLayout(StatusBarMain_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  static const char* kDesignTexts[] = {"Comm Status", "Dravix Model", "Com Port", "Baud Rate"};
  // Widths are in twips. A width of 0 leaves panel 1 unfixed with stretch 1, so Comm Status takes
  // all the width the three fixed panels leave.
  static const int kWidths[] = {0, 1440, 800, 1500};
  for (size_t i = 0; i < panels_.size(); ++i) {
    QLabel* panel = new QLabel(QString::fromLatin1(kDesignTexts[i]), StatusBarMain_);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (kWidths[i] > 0) panel->setFixedWidth(Twips::ToPixelsX(kWidths[i]));
    panel->installEventFilter(this);
    layout->addWidget(panel, kWidths[i] > 0 ? 0 : 1);
    panels_[i] = panel;
  }
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(picStatusBarContainer_, 1);
}

// Panels are numbered from 1 (Comm Status, Model, Com Port, Baud Rate), and at() throws
// std::out_of_range for a number outside 1 to 4.
QString MDIFormMain::StatusPanelText(int panel) const {
  return panels_.at(static_cast<size_t>(panel - 1))->text();
}

void MDIFormMain::SetStatusPanelText(int panel, const QString& text) {
  panels_.at(static_cast<size_t>(panel - 1))->setText(text);
}

bool MDIFormMain::ActivityShapeLit(int index) const { return activityLight_->Lit(index); }

QWidget* MDIFormMain::picComActivityContainer() const { return activityLight_; }

bool MDIFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picStatusBarContainer_ && event->type() == QEvent::Resize) {
    picStatusBarContainer_Resize();
  } else if (event->type() == QEvent::MouseButtonPress) {
    if (watched == panels_[0]) StatusBarMain_PanelClick(QStringLiteral("CommStatus"));
    else if (watched == panels_[1]) StatusBarMain_PanelClick(QStringLiteral("Model"));
  }
  // Every event is passed on to the base filter, so presses and resizes still reach the widgets.
  return QMainWindow::eventFilter(watched, event);
}

void MDIFormMain::picStatusBarContainer_Resize() {
  // Skipped while minimized, which leaves the panel row at its last width.
  if (isMinimized()) return;
  // A strip narrower than the light leaves no room for the panels rather than a negative width.
  const int width = picStatusBarContainer_->width() - Twips::ToPixelsX(800);
  StatusBarMain_->resize(std::max(width, 0), StatusBarMain_->height());
}

void MDIFormMain::StatusBarMain_PanelClick(const QString& key) {
  // Only the Comm Status panel acts, toggling the link as the Online menu does; a click on the
  // Model panel reaches here and does nothing.
  if (key == QLatin1String("CommStatus")) mnuToolsOnline_Click();
}

// Panel 1 reads, for example, Communication Status: Offline.
void MDIFormMain::SetCommStatus(const QString& state) { SetStatusPanelText(1, kCommStatusPrefix + state); }

void MDIFormMain::UpdateStatusBarPanels() {
  // Read back from mbaxp1_ rather than from the stored codes, so the panels show what the master
  // holds. Panel 4 uses only the first letter of the parity text, in the form
  // rate,letter,bits,stop.
  SetStatusPanelText(3, QStringLiteral("COM") + QString::number(mbaxp1_.ComPort()));
  SetStatusPanelText(4, MbaxpSupport::BaudRateText(mbaxp1_.BaudRate()) + ',' +
                            MbaxpSupport::ParityText(mbaxp1_.Parity()).left(1) + ',' +
                            MbaxpSupport::DataBitsText(mbaxp1_.DataBits()) + ',' +
                            MbaxpSupport::StopBitsText(mbaxp1_.StopBits()));
}

void MDIFormMain::AnimateCommActivity(bool Active) {
  // activityPhase_ carries the phase from one call to the next; each call steps it according to
  // whether the link is active and shows the new phase on the light.
  activityPhase_ = CommActivity::NextPhase(activityPhase_, Active);
  activityLight_->SetPhase(activityPhase_);
}

bool MDIFormMain::CtrlKey() const {
  // Asks the current key state rather than the last input event, so the test works at startup
  // before any event has reached the window.
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

int16_t MDIFormMain::ReadInterval(int16_t baudRateCode) const {
  // A code the table does not know reads at the slowest line's interval.
  const int index = ReadIntervalTable.Contains(baudRateCode) ? baudRateCode : ReadIntervalTable.LBound;
  // A code the table holds picks its own entry, and any other code uses the LBound entry; when
  // even LBound is not in the table, the result is 0.
  return ReadIntervalTable.Contains(index) ? ReadIntervalTable[index] : 0;
}

void MDIFormMain::MDIForm_Load(const QString& commandLine) {
  setWindowTitle(Global::AppTitle());
  // Holding Ctrl at start asks whether to clear the stored settings; the /CLEARREG switch, read
  // next, sets the same flag without asking.
  if (CtrlKey() && Global::ShowMessage(QStringLiteral("Clear all Pellucor Registry Settings?"),
                                       Global::MbQuestionYesNo,
                                       QStringLiteral("Pellucor")) == Global::IdYes)
    ClearRegistry = true;
  ProcessCommandLine(commandLine);
  // Cleared before LoadSettings, so every link setting reads as its default; only the Options
  // section is deleted, so the window placement in Startup survives.
  if (ClearRegistry) SettingsStore::DeleteSection(SettingsAppName(), kOptions);
  LoadSettings();

  // The master takes the loaded port and the settings mapped from the two codes; data bits are set
  // from the fixed value 1 whatever the codes say.
  mbaxp1_.SetComPort(CommPort);
  mbaxp1_.SetBaudRate(GetMbaxpBaudRate(BaudRateCode));
  mbaxp1_.SetParity(GetMbaxpParity(ParityStopCode));
  mbaxp1_.SetStopBits(GetMbaxpStopBits(ParityStopCode));
  mbaxp1_.SetDataBits(1);

  SetCommStatus(QStringLiteral("Offline"));
  UpdateStatusBarPanels();
  SetStartupMenuState();
  // The table that ReadInterval reads is filled here, one entry per baud code.
  InitArray::InitIntegerArray(ReadIntervalTable, {{1500, 700, 500, 300, 200}});

  FileAssociation::RegisterFileAssociation(QStringLiteral(".dx"), QStringLiteral("Dravix Link"),
                                           QStringLiteral("Dravix Parameter File"),
                                           QCoreApplication::applicationFilePath());
  // A file named on the command line opens last, once the link, the status panels and the menus
  // are set up.
  if (!CommandLineFile.isEmpty()) OpenCommandLineFile();
}

void MDIFormMain::ProcessCommandLine(const QString& CmdLine) {
  QStringList args;
  // With no arguments nothing changes, and no listing is shown.
  if (CommandLine::SplitCommandLine(CmdLine, args) == 0) return;
  QString listing;
  for (QString& arg : args) {
    const QString upper = arg.toUpper();
    // Switches match in any letter case. Any other argument is taken as the file with its quotes
    // stripped, and a later one replaces an earlier one.
    if (upper == QLatin1String("/CHECKOUT")) CheckoutEnabled = true;
    else if (upper == QLatin1String("/CMDLINE")) ShowCommandLine = true;
    else if (upper == QLatin1String("/CLEARREG")) ClearRegistry = true;
    else CommandLineFile = CommandLine::StripQuotes(arg);
    // Every argument is listed as typed, switches included.
    listing += arg + QStringLiteral("\r\n");
  }
  if (ShowCommandLine)
    Global::ShowMessage(QStringLiteral("Command Line Options Selected: \r\n\r\n") + listing,
                        Global::MbInformation, Global::AppTitle());
}

void MDIFormMain::LoadSettings() {
  const QString app = SettingsAppName();
  // Ranges and defaults: port 1 to 255 (default 1), baud code 0 to 4 (default 4), parity/stop code
  // 0 to 3 (default 1) and Modbus address 1 to 247 (default 1). Port and address take the nearer
  // limit when out of range, while the two codes take their default.
  CommPort = GetNumericSetting(app, kOptions, QStringLiteral("CommPort"), 1, 255, 1);
  BaudRateCode = GetCodeSetting(app, kOptions, QStringLiteral("BaudRate"), 0, 4, 4);
  ParityStopCode = GetCodeSetting(app, kOptions, QStringLiteral("ParityDataStop"), 0, 3, 1);
  ModbusAddress = GetNumericSetting(app, kOptions, QStringLiteral("NetworkAddress"), 1, 247, 1);

  // Placement is stored in twips and converted to pixels. Top and Left may be negative down to
  // -1.0e7, while a Height or Width below 1 falls to 12000 or 15000.
  const double top = GetPlacementSetting(app, QStringLiteral("Top"), 0, -1.0e7);
  const double left = GetPlacementSetting(app, QStringLiteral("Left"), 0, -1.0e7);
  const double height = GetPlacementSetting(app, QStringLiteral("Height"), 12000, 1);
  const double width = GetPlacementSetting(app, QStringLiteral("Width"), 15000, 1);
  move(Twips::ToPixelsX(left), Twips::ToPixelsY(top));
  resize(Twips::ToPixelsX(width), Twips::ToPixelsY(height));
  // Only the maximized state is restored; a minimized start would hide the program.
  const int16_t state = GetCodeSetting(app, kStartup, QStringLiteral("WindowState"), 0, 2, 0);
  setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

void MDIFormMain::MDIForm_Unload() {
  const QString app = SettingsAppName();
  // The four link settings are saved on every unload, whether or not the window is minimized.
  SettingsStore::SaveSetting(app, kOptions, QStringLiteral("CommPort"), QString::number(CommPort));
  SettingsStore::SaveSetting(app, kOptions, QStringLiteral("BaudRate"),
                             QString::number(BaudRateCode));
  SettingsStore::SaveSetting(app, kOptions, QStringLiteral("ParityDataStop"),
                             QString::number(ParityStopCode));
  SettingsStore::SaveSetting(app, kOptions, QStringLiteral("NetworkAddress"),
                             QString::number(ModbusAddress));
  // When minimized, the placement stays as last saved.
  if (isMinimized()) return;
  const bool maximized = isMaximized();
  SettingsStore::SaveSetting(app, kStartup, QStringLiteral("WindowState"),
                             maximized ? QStringLiteral("2") : QStringLiteral("0"));
  // When maximized, only the state is saved, so the stored position and size stay those of the
  // last normal close; LoadSettings still applies them before it maximizes.
  if (maximized) return;
  SettingsStore::SaveSetting(app, kStartup, QStringLiteral("Top"),
                             QString::number(std::lround(Twips::FromPixelsY(y()))));
  SettingsStore::SaveSetting(app, kStartup, QStringLiteral("Left"),
                             QString::number(std::lround(Twips::FromPixelsX(x()))));
  SettingsStore::SaveSetting(app, kStartup, QStringLiteral("Height"),
                             QString::number(std::lround(Twips::FromPixelsY(height()))));
  SettingsStore::SaveSetting(app, kStartup, QStringLiteral("Width"),
                             QString::number(std::lround(Twips::FromPixelsX(width()))));
}

void MDIFormMain::closeEvent(QCloseEvent* event) {
  // The close box takes the path of File > Exit, with its questions; a refusal keeps the
  // program open. Inside an assignment's wait it is asked again once the wait is over, as
  // the same command as File > Exit: asked with it, the program is left once.
  if (!unloading_ && KeptForWait(mnuFileExit, [this] { close(); })) {
    event->ignore();
    return;
  }
  if (!unloading_ && !ExitSteps()) {
    event->ignore();
    return;
  }
  // Set so that a further close event while the program is ending skips both the questions and the
  // wait check.
  unloading_ = true;
  // Nothing kept for after an edit's wait runs once the program is ending.
  DX.AssignmentWait().Drop();
  MDIForm_Unload();
  MdiArea->closeAllSubWindows();
  event->accept();
}

void MDIFormMain::SetStartupMenuState() {
  // Checkout is shown only with /CHECKOUT. Every item that needs a loaded model starts disabled
  // until ModelLoaded, and the toolbar offers Online but not Offline, Parameters or Save DX.
  mnuToolsOnline->setChecked(false);
  mnuToolsCheckout->setVisible(CheckoutEnabled);
  for (QAction* item : {mnuToolsParams, mnuToolsCheckout, mnuFileSave[0], mnuFileSave[1],
                        mnuFileNotes, mnuFilePrint, mnuFileClose, mnuOptionsPreferences})
    item->setEnabled(false);
  mnuToolsUpgradeFirmware->setEnabled(true);
  for (const char* key : {"Offline", "Parameters", "Save DX"})
    ToolbarButton(QString::fromLatin1(key))->setEnabled(false);
}

void MDIFormMain::SetLinkMenuState(bool online) {
  // While online, New, Close and Upgrade Firmware are disabled, and only Offline and Save DX are
  // offered on the toolbar among the link buttons.
  mnuToolsOnline->setChecked(online);
  mnuFileNew->setEnabled(!online);
  ToolbarButton(QStringLiteral("Online"))->setEnabled(!online);
  ToolbarButton(QStringLiteral("Offline"))->setEnabled(online);
  ToolbarButton(QStringLiteral("Save DX"))->setEnabled(online);
  mnuToolsUpgradeFirmware->setEnabled(!online);
  mnuFileClose->setEnabled(!online);
}

void MDIFormMain::ModelLoaded(int16_t model) {
  mnuToolsParams->setEnabled(true);
  ToolbarButton(QStringLiteral("Parameters"))->setEnabled(true);
  // Close is enabled only while the port is closed, the same rule SetLinkMenuState keeps.
  if (!mbaxp1_.PortOpen()) mnuFileClose->setEnabled(true);
  mnuToolsCheckout->setEnabled(true);
  mnuFileSave[0]->setEnabled(true);
  mnuFileSave[1]->setEnabled(true);
  mnuFileNotes->setEnabled(true);
  mnuFilePrint->setEnabled(true);
  mnuOptionsPreferences->setEnabled(true);
  SetStatusPanelText(2, DX.ModelTableNames(model));
}

void MDIFormMain::UpdateCaption() {
  // A current file setup.dx in any folder gives the title "setup.dx - " followed by the app title;
  // with no file the title is the app title alone.
  if (CurrentFileName.isEmpty())
    setWindowTitle(Global::AppTitle());
  else
    setWindowTitle(PathFunctions::FileNameFromPath(CurrentFileName) + QStringLiteral(" - ") +
                   Global::AppTitle());
}

QString MDIFormMain::AddLineWrap(const QString& TextStr, int16_t WrapPosition) const {
  return Report::AddLineWrap(TextStr, WrapPosition);
}

void MDIFormMain::Toolbar1_ButtonClick(const QString& key) {
  // Online and Offline share one handler that goes by the menu's check, so either button toggles
  // the link; Save DX writes 1 to the parameter DX finds by the name Save.
  if (key == QLatin1String("Online") || key == QLatin1String("Offline")) mnuToolsOnline_Click();
  else if (key == QLatin1String("Parameters")) mnuToolsParams_Click();
  else if (key == QLatin1String("Open File")) mnuFileOpen_Click();
  else if (key == QLatin1String("Save File")) mnuFileSave_Click(0);
  else if (key == QLatin1String("Save DX")) DX.SetParamValue(DX.TagFromName(QStringLiteral("Save")), 1);
  else if (key == QLatin1String("Exit")) mnuFileExit_Click();
}

void MDIFormMain::mnuToolsOnline_Click() {
  // The check mirrors the link state: unchecked means offline, so the click goes online, and
  // checked means it goes offline.
  if (!mnuToolsOnline->isChecked()) {
    bool readFlag = false;
    GoOnline(readFlag);
  } else {
    GoOffline();
  }
}
