// The small dialogs: model picker, print options, notes, preferences, test window and about
// box, with their geometry in twips and their results.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "mainwindow/FormAbout.h"
#include "mainwindow/FormCommStatus.h"
#include "mainwindow/FormDebug.h"
#include "mainwindow/FormNotes.h"
#include "mainwindow/FormPreferences.h"
#include "mainwindow/FormPrintOptions.h"
#include "mainwindow/FormSelectModel.h"
#include "model/ClassDravix.h"
#include "platform/Twips.h"

namespace {

// Each test gets its own ClassDravix built on the presets file. No model is loaded until a test
// calls Load.
class DialogsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dx = std::make_unique<ClassDravix>(TestPaths::PresetsFile());
  }
  // A failed ASSERT here returns only from this helper, not from the test that called it.
  void Load(int16_t model) { ASSERT_EQ(dx->InitParamsFromPresetsFile(model), 0); }
  std::unique_ptr<ClassDravix> dx;
};

TEST_F(DialogsTest, ModelPickerBuildsOneOptionPerModel) {
  FormSelectModel picker(*dx);
  // Five options, with index 0 present but hidden, so the visible options are addressed by model
  // number, 1 to 4.
  ASSERT_EQ(picker.OptionModel.size(), 5u);
  EXPECT_FALSE(picker.OptionModel[0]->isVisibleTo(&picker));
  // Tops in twips step by 355 from 240. They are converted with the same Twips functions the form
  // uses, so the check holds at any screen resolution.
  const int tops[] = {240, 595, 950, 1305};
  const char* names[] = {"DX5200-HVL", "DX5200-PID", "DX5200-WNDL", "DX5210-TPX"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(picker.OptionModel[i]->text(), names[i - 1]);
    EXPECT_EQ(picker.OptionModel[i]->y(), Twips::ToPixelsY(tops[i - 1]));
    EXPECT_EQ(picker.OptionModel[i]->x(), Twips::ToPixelsX(600));
  }
  EXPECT_EQ(picker.CommandOK->y(), Twips::ToPixelsY(1760));
  EXPECT_EQ(picker.CommandClose->y(), Twips::ToPixelsY(1760));
  EXPECT_EQ(picker.windowTitle(), "Select Model");
}

TEST_F(DialogsTest, ModelPickerResults) {
  {
    FormSelectModel picker(*dx);
    picker.show();
    // OK stays disabled until a model is chosen. After two choices, Model holds the last one, 3,
    // and Cancel stays false once OK is pressed.
    EXPECT_FALSE(picker.CommandOK->isEnabled());
    picker.OptionModel[2]->click();
    picker.OptionModel[3]->click();
    EXPECT_TRUE(picker.CommandOK->isEnabled());
    picker.CommandOK->click();
    EXPECT_FALSE(picker.Cancel);
    EXPECT_EQ(picker.Model, 3);
    EXPECT_FALSE(picker.isVisible());
  }
  // Cancel, Esc and the close box all leave Cancel set.
  const std::vector<std::function<void(FormSelectModel&)>> endings{
      [](FormSelectModel& p) { p.CommandClose->click(); },
      [](FormSelectModel& p) { QTest::keyClick(&p, Qt::Key_Escape); },
      [](FormSelectModel& p) { p.close(); },
  };
  // A fresh picker for each ending, with a model already chosen, so Cancel must be set even though
  // a choice was made.
  for (const auto& end : endings) {
    FormSelectModel picker(*dx);
    picker.show();
    picker.OptionModel[1]->click();
    end(picker);
    EXPECT_TRUE(picker.Cancel);
    EXPECT_FALSE(picker.isVisible());
  }
  // With options 1 to 3 disabled only option 4 can be chosen.
  FormSelectModel picker(*dx);
  picker.show();
  for (int i = 1; i <= 3; ++i) picker.OptionModel[i]->setEnabled(false);
  // A mouse click on a disabled option changes nothing, so OK stays disabled. Choosing option 4
  // enables OK and sets Model to 4.
  QTest::mouseClick(picker.OptionModel[2], Qt::LeftButton);
  EXPECT_FALSE(picker.CommandOK->isEnabled());
  picker.OptionModel[4]->click();
  EXPECT_TRUE(picker.CommandOK->isEnabled());
  EXPECT_EQ(picker.Model, 4);
}

// Hide Linked starts enabled while neither option is checked. Choosing All Parameters disables it
// without clearing its tick, and choosing Modified enables it again.
TEST_F(DialogsTest, PrintOptionsEnableHideLinkedOnlyForModified) {
  FormPrintOptions options;
  options.show();
  EXPECT_FALSE(options.Cancel);
  EXPECT_FALSE(options.OptionPrint[0]->isChecked());
  EXPECT_FALSE(options.OptionPrint[1]->isChecked());
  EXPECT_TRUE(options.CheckHideLinked->isEnabled());
  EXPECT_EQ(options.windowTitle(), "Select Print Options");
  options.OptionPrint[1]->click();
  options.CheckHideLinked->click();
  options.OptionPrint[0]->click();
  EXPECT_FALSE(options.CheckHideLinked->isEnabled());
  EXPECT_TRUE(options.CheckHideLinked->isChecked());  // the tick stays
  options.OptionPrint[1]->click();
  EXPECT_TRUE(options.CheckHideLinked->isEnabled());
  options.CommandOK->click();
  EXPECT_FALSE(options.Cancel);
  EXPECT_FALSE(options.isVisible());

  // The unary plus turns each captureless lambda into a plain function pointer, so the three share
  // one type in the initializer list.
  for (auto end : {+[](FormPrintOptions& o) { o.CommandCancel->click(); },
                   +[](FormPrintOptions& o) { QTest::keyClick(&o, Qt::Key_Escape); },
                   +[](FormPrintOptions& o) { o.close(); }}) {
    FormPrintOptions o;
    o.show();
    end(o);
    EXPECT_TRUE(o.Cancel);
  }
}

// A control as laid out: its text (or tool tip, when given) and its place in twips.
struct Placed {
  QWidget* widget;
  // A null text or tip means the check is skipped. An empty but non-null string is still compared.
  QString text;
  QString tip;
  QRect twips;  // left, top, width, height
};

// Reads the shown text of buttons, labels and line edits. Any other kind of control, such as the
// notes editor, gives an empty string.
QString TextOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return QString();
}

// The window size is the client size in twips, converted per axis. Each control's geometry is its
// twips rectangle converted field by field: {120, 1320, 1215, 375} must equal ToPixelsX(120),
// ToPixelsY(1320), ToPixelsX(1215), ToPixelsY(375).
void ExpectLaidOut(QWidget* window, QSize clientTwips, const std::vector<Placed>& controls) {
  EXPECT_EQ(window->size(), QSize(Twips::ToPixelsX(clientTwips.width()),
                                  Twips::ToPixelsY(clientTwips.height())))
      << window->objectName().toStdString();
  for (const Placed& c : controls) {
    SCOPED_TRACE((window->objectName() + ": " + c.text).toStdString());
    EXPECT_EQ(c.widget->geometry(),
              QRect(Twips::ToPixelsX(c.twips.x()), Twips::ToPixelsY(c.twips.y()),
                    Twips::ToPixelsX(c.twips.width()), Twips::ToPixelsY(c.twips.height())));
    // isNull and not isEmpty, so that QString() skips the check while "" still requires empty
    // text.
    if (!c.text.isNull()) {
      EXPECT_EQ(TextOf(c.widget), c.text);
    }
    if (!c.tip.isNull()) {
      EXPECT_EQ(c.widget->toolTip(), c.tip);
    }
  }
}

TEST_F(DialogsTest, ControlsStandWhereLaidOutWithTheirTexts) {
  // Loads model 4 before the forms are built, so that forms reading from the model see a loaded
  // one.
  Load(4);
  {
    FormPrintOptions o;
    ExpectLaidOut(
        &o, {2850, 1890},
        {{o.OptionPrint[0], "All Parameters", "Print All Parameters", {120, 120, 1575, 255}},
         {o.OptionPrint[1], "Modified R/W Parameters",
          "Print Only Read/Write Parameters that have been modified.", {120, 480, 2535, 255}},
         {o.CommandOK, "OK", "Start Print Job", {120, 1320, 1215, 375}},
         {o.CheckHideLinked, "Hide Linked",
          "Hide parameters whose value is set via another parameter (i.e. linked).",
          {480, 840, 1335, 255}},
         {o.CommandCancel, "Cancel", "Cancel Print Job", {1440, 1320, 1215, 375}}});
    EXPECT_TRUE(o.CommandOK->isDefault());
  }
  {
    FormNotes n(*dx);
    ExpectLaidOut(&n, {4905, 3090},
                  {{n.TextNotes, QString(), QString(), {120, 120, 4640, 2415}},
                   {n.CommandOK, "OK", QString(), {1320, 2640, 1095, 375}},
                   {n.CommandClose, "Cancel", QString(), {2520, 2640, 1095, 375}}});
    EXPECT_EQ(n.windowTitle(), "Notes");
  }
  {
    FormPreferences p(*dx);
    ExpectLaidOut(&p, {2670, 1455},
                  {{p.lblUnitOfMeasure, "Unit of Measure:", QString(), {120, 240, 1335, 255}},
                   {p.TextUnitOfMeasure, QString(), QString(), {1680, 240, 615, 285}},
                   {p.CommandOK, "OK", QString(), {120, 840, 1095, 375}},
                   {p.CommandCancel, "Cancel", QString(), {1440, 840, 1095, 375}}});
    EXPECT_EQ(p.windowTitle(), "Preferences");
    EXPECT_TRUE(p.lblUnitOfMeasure->alignment().testFlag(Qt::AlignRight));
  }
  {
    FormDebug d(*dx);
    ExpectLaidOut(&d, {4680, 3090},
                  {{d.Label1, "Label1", QString(), {480, 600, 1095, 255}},
                   {d.Text1, "Text1", QString(), {3120, 360, 975, 375}},
                   {d.Command1, "Command1", QString(), {360, 1200, 1095, 495}},
                   {d.Command2, "Command1", QString(), {360, 1800, 1095, 495}},
                   {d.CommandClose, "Close", QString(), {3240, 2160, 1095, 495}}});
    EXPECT_EQ(d.windowTitle(), "FormDebug");
  }
  {
    Mbaxp mbaxp;
    FormAbout a(*dx, mbaxp);
    ExpectLaidOut(
        &a, {5730, 6525},
        {{a.picIcon, QString(), QString(), {240, 240, 480, 480}},
         {a.lblTitle, "Dravix", QString(), {1050, 240, 3885, 480}},
         {a.Label1,
          "This software is designed to be used with Quendar's DX52x0-xxx series of "
          "Industrial System Controllers.",
          QString(), {1200, 3240, 3885, 450}},
         {a.Picture1, QString(), QString(), {480, 3840, 3255, 975}},
         {a.cmdOK, "OK", QString(), {4320, 3945, 1260, 345}},
         {a.cmdSysInfo, "&System Info...", QString(), {4320, 4395, 1245, 345}},
         {a.CommandMbaxpInfo, "MBAXP Info...", QString(), {4320, 4800, 1245, 345}}});
    // The title label must be bold at 15.75 points.
    const QFont title = a.lblTitle->font();
    EXPECT_TRUE(title.bold());
    EXPECT_DOUBLE_EQ(title.pointSizeF(), 15.75);
    // One caption and value pair within a four-label array. element is the caption's index and the
    // value sits at element + 1, so indexes 0 and 1 form the first pair and 2 and 3 the aux pair.
    struct Row {
      std::array<QLabel*, 4>* labels;
      int element;
      int top;
      const char* caption;
    };
    // The first block's tops step by 240 twips from 960. The aux block starts at 2040, 360 below
    // the last row of the first block, and steps by 240 again.
    const std::vector<Row> rows{
        {&a.lblFwVersion, 0, 960, "Firmware Version................................."},
        {&a.lblBootVersion, 0, 1200, "Boot Version........................................."},
        {&a.lblProcID, 0, 1440, "Processor ID......................................."},
        {&a.lblProcRevision, 0, 1680, "Processor Revision..............................."},
        {&a.lblFwVersion, 2, 2040, "Aux Firmware Version................................."},
        {&a.lblBootVersion, 2, 2280, "Aux Boot Version........................................."},
        {&a.lblProcID, 2, 2520, "Aux Processor ID......................................."},
        {&a.lblProcRevision, 2, 2760, "Aux Processor Revision..............................."},
    };
    EXPECT_EQ(a.lblSwVersion[0]->text(), "Software Version...................................");
    // Only the top-left corner of the software version value is checked, at 3840 by 720 twips.
    EXPECT_EQ(a.lblSwVersion[1]->geometry().topLeft(),
              QPoint(Twips::ToPixelsX(3840), Twips::ToPixelsY(720)));
    for (const Row& r : rows) {
      SCOPED_TRACE(r.caption);
      QLabel* caption = (*r.labels)[size_t(r.element)];
      QLabel* value = (*r.labels)[size_t(r.element + 1)];
      EXPECT_EQ(caption->text(), r.caption);
      EXPECT_EQ(caption->geometry().topLeft(),
                QPoint(Twips::ToPixelsX(1200), Twips::ToPixelsY(r.top)));
      // Every value label shares the left edge 3840 and the size 1245 by 225 twips, at its
      // caption's top.
      EXPECT_EQ(value->geometry(), QRect(Twips::ToPixelsX(3840), Twips::ToPixelsY(r.top),
                                         Twips::ToPixelsX(1245), Twips::ToPixelsY(225)));
    }
  }
  {
    // FormCommStatus is built on a main window, so one is made on the presets file just for this
    // check.
    MDIFormMain main(TestPaths::PresetsFile());
    FormCommStatus c(main);
    const std::vector<std::pair<QString, QLabel*>> rows{{"No Responses:", c.lblNoResponseCount},
                                                        {"CRC Errors:", c.lblCrcErrorCount},
                                                        {"Exceptions:", c.lblExceptionCount},
                                                        {"Valid Responses:", c.lblValidCount}};
    // Rows start at 240 twips and step by 360. Captions have no members on the form, so each is
    // found by its text among the form's labels; if several match, the last one found is used.
    int top = 240;
    for (const auto& [text, count] : rows) {
      SCOPED_TRACE(text.toStdString());
      QLabel* caption = nullptr;
      for (QLabel* l : c.findChildren<QLabel*>())
        if (l->text() == text) caption = l;
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->geometry().topLeft(),
                QPoint(Twips::ToPixelsX(360), Twips::ToPixelsY(top)));
      EXPECT_EQ(caption->width(), Twips::ToPixelsX(1335));
      EXPECT_EQ(count->geometry().topLeft(),
                QPoint(Twips::ToPixelsX(1800), Twips::ToPixelsY(top)));
      // Counts start at "0" on a freshly built form.
      EXPECT_EQ(count->text(), "0");
      top += 360;
    }
  }
}

// The file is saved first, so it has no unsaved changes. Cancel then leaves the notes as stored,
// whatever was typed.
TEST_F(DialogsTest, NotesEditTheFileNotes) {
  Load(2);
  dx->SetFileNotes("first notes");
  dx->SaveFile(Path("n.dx"));
  ASSERT_FALSE(dx->FileChangesNeedSaving());
  {
    FormNotes notes(*dx);
    EXPECT_EQ(notes.TextNotes->toPlainText(), "first notes");
    notes.TextNotes->setPlainText("edited");
    notes.CommandClose->click();
    EXPECT_EQ(dx->FileNotes(), "first notes");
  }
  {
    FormNotes notes(*dx);
    // 600 characters are cut to 512 by the editor itself, before any OK.
    notes.TextNotes->setPlainText(QString(600, 'n'));
    EXPECT_EQ(notes.TextNotes->toPlainText().size(), 512);
    notes.TextNotes->setPlainText("");
    // OK with an empty editor stores empty notes.
    notes.CommandOK->click();
    EXPECT_EQ(dx->FileNotes(), "");
    EXPECT_FALSE(dx->FileChangesNeedSaving());  // notes reach the file at its next save
  }
}

// The field starts with the unit text from ParamLookUp(10, 0) and accepts at most 7 characters.
// Cancel leaves the unit unchanged. OK stores exactly what was typed, including leading and
// trailing spaces, and an empty field stores an empty string.
TEST_F(DialogsTest, PreferencesSetTheUserUnitTextAsTyped) {
  Load(2);
  FormPreferences prefs(*dx);
  EXPECT_EQ(prefs.TextUnitOfMeasure->text(), dx->ParamLookUp(10, 0));
  EXPECT_EQ(prefs.TextUnitOfMeasure->maxLength(), 7);
  prefs.TextUnitOfMeasure->setText(" mm");
  prefs.CommandCancel->click();
  EXPECT_NE(dx->ParamLookUp(10, 0), " mm");

  FormPreferences again(*dx);
  again.TextUnitOfMeasure->setText(" mm  ");
  again.CommandOK->click();
  EXPECT_EQ(dx->ParamLookUp(10, 0), " mm  ");

  FormPreferences empty(*dx);
  empty.TextUnitOfMeasure->clear();
  empty.CommandOK->click();
  EXPECT_EQ(dx->ParamLookUp(10, 0), "");
}

TEST_F(DialogsTest, TestWindowShowsUnsavedDeviceChanges) {
  Load(2);
  FormDebug debug(*dx);
  // The timer runs every 1000 ms. Calling Timer1_Timer directly gives the current state at once,
  // which is "False" before any change.
  EXPECT_EQ(debug.Timer1->interval(), 1000);
  EXPECT_TRUE(debug.Timer1->isActive());
  debug.Timer1_Timer();
  EXPECT_EQ(debug.Label1->text(), "False");
  // Changes the first writable tag from 20 upward by one. The label must turn "True" within 3
  // seconds, which can only happen through the running timer.
  for (int16_t tag = 20; tag < dx->ParamCount(); ++tag)
    if (!dx->ParamReadOnly(tag)) {
      dx->SetParamValue(tag, dx->ParamValue(tag) + 1);
      break;
    }
  ASSERT_TRUE(QTest::qWaitFor([&] { return debug.Label1->text() == "True"; }, 3000));
  // Command1 writes the text of Text1 into the unit text read by ParamLookUp(10, 0).
  debug.Text1->setText(" ft");
  debug.Command1->click();
  EXPECT_EQ(dx->ParamLookUp(10, 0), " ft");

  ClassDravix empty(TestPaths::PresetsFile());
  FormDebug noModel(empty);
  noModel.Command1->click();  // no unit table yet: nothing happens
}

// With no model loaded, the value labels at indexes 1 and 3 show "Undefined" and the software
// version comes from VersionText. System Info shows one message, with Buttons 0 and a null title.
TEST_F(DialogsTest, AboutBoxWithoutModelShowsUndefined) {
  Mbaxp mbaxp;
  FormAbout about(*dx, mbaxp);
  EXPECT_EQ(about.windowTitle(), "About Dravix");
  EXPECT_EQ(about.lblTitle->text(), "Dravix");
  EXPECT_EQ(about.lblSwVersion[1]->text(), MDIFormMain::VersionText());
  for (auto* labels : {&about.lblFwVersion, &about.lblBootVersion, &about.lblProcID,
                       &about.lblProcRevision}) {
    EXPECT_EQ((*labels)[1]->text(), "Undefined");
    EXPECT_EQ((*labels)[3]->text(), "Undefined");
  }
  about.cmdSysInfo->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Prompt, "System Information Is Unavailable At This Time");
  EXPECT_EQ(messages[0].Buttons, 0);
  EXPECT_TRUE(messages[0].Title.isNull());
}

TEST_F(DialogsTest, AboutBoxShowsTheIdentityTagsOfTheModel) {
  struct Case {
    int16_t model;
    bool aux;
  };
  // Models 1 and 3 have no aux values, and model 4 has them. Each value label must equal its tag's
  // value formatted by FormatRaw. The aux value labels are visible only for model 4, while the two
  // aux captions checked are visible for every model.
  for (const Case c : {Case{1, false}, Case{3, false}, Case{4, true}}) {
    Load(c.model);
    Mbaxp mbaxp;
    FormAbout about(*dx, mbaxp);
    // Shown so that isVisible reflects the labels the form hid or kept.
    about.show();
    auto shown = [&](int16_t tag) { return dx->FormatRaw(dx->ParamValue(tag), tag); };
    EXPECT_EQ(about.lblFwVersion[1]->text(), shown(9));
    EXPECT_EQ(about.lblBootVersion[1]->text(), shown(10));
    EXPECT_EQ(about.lblProcID[1]->text(), shown(7));
    EXPECT_EQ(about.lblProcRevision[1]->text(), shown(8));
    for (QLabel* aux : {about.lblFwVersion[3], about.lblBootVersion[3], about.lblProcID[3],
                        about.lblProcRevision[3]})
      EXPECT_EQ(aux->isVisible(), c.aux) << c.model;
    for (QLabel* caption : {about.lblFwVersion[2], about.lblProcRevision[2]})
      EXPECT_TRUE(caption->isVisible());
    if (c.aux) {
      EXPECT_EQ(about.lblFwVersion[3]->text(), shown(14));
      EXPECT_EQ(about.lblBootVersion[3]->text(), shown(15));
      EXPECT_EQ(about.lblProcID[3]->text(), shown(12));
      EXPECT_EQ(about.lblProcRevision[3]->text(), shown(13));
    }
  }
}

// A second Notes click brings the same window forward with its edits kept. OK stores the text, and
// each window then unloads itself. The poll of up to 2 seconds processes events, so the deferred
// unload can complete.
TEST_F(MainWindowTest, ChildWindowsOpenOnceAndUnloadThemselves) {
  Start();
  ASSERT_EQ(window->DX.InitParamsFromPresetsFile(2), 0);
  window->mnuFileNotes_Click();
  auto* notes = qobject_cast<FormNotes*>(window->NotesWindow());
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->size(), QSize(Twips::ToPixelsX(4905), Twips::ToPixelsY(3090)));
  notes->TextNotes->setPlainText("typed, not stored");
  window->mnuFileNotes_Click();  // brought to the front, not reloaded
  EXPECT_EQ(window->NotesWindow(), notes);
  EXPECT_EQ(notes->TextNotes->toPlainText(), "typed, not stored");
  notes->CommandOK->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->NotesWindow() == nullptr; }, 2000));
  EXPECT_EQ(window->DX.FileNotes(), "typed, not stored");

  window->mnuOptionsPreferences_Click();
  auto* prefs = qobject_cast<FormPreferences*>(window->PreferencesWindow());
  ASSERT_NE(prefs, nullptr);
  prefs->CommandCancel->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->PreferencesWindow() == nullptr; }, 2000));

  // The parameters window has no layout of its own: its frame is sized around its laid-out
  // client area, so the list inside gets its full height.
  window->mnuToolsParams_Click();
  QWidget* params = window->ParametersWindow();
  ASSERT_NE(params, nullptr);
  // The main window is shown and its events processed, so the frame is sized before the content is
  // measured. Both sides must exceed 5000 twips.
  window->show();
  QCoreApplication::processEvents();
  EXPECT_GT(params->width(), Twips::ToPixelsX(5000));
  EXPECT_GT(params->height(), Twips::ToPixelsY(5000));

  // The Debug window is opened last and left open when the test ends.
  window->mnuToolsDebug_Click();
  EXPECT_NE(qobject_cast<FormDebug*>(window->DebugWindow()), nullptr);
}

}  // namespace
