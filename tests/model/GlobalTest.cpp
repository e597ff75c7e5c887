// Shared routines: the message box on real (offscreen) widgets, window lookup, word
// conversions, text-box routines and constant arrays.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>

#include "ModelFixture.h"
#include "model/InitArray.h"
#include "model/TextBoxFunctions.h"

using namespace ModelFixture;

namespace {

// What PressWhenShown copied from the box it answered. seen stays false when no modal message box
// turned up before the deadline, which is what each ASSERT_TRUE(seen.seen) checks.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString title, text;
  bool seen = false;
};

// Answers the next message box, shown within the limit, by pressing `press` and notes what
// it showed. While the box is not up yet it looks again a few milliseconds later.
void PressWhenShown(QMessageBox::StandardButton press, SeenBox& seen,
                    std::chrono::steady_clock::time_point deadline =
                        std::chrono::steady_clock::now() + std::chrono::seconds(30),
                    std::chrono::milliseconds after = std::chrono::milliseconds(0)) {
  // The timer fires only once an event loop runs, which happens inside the modal box that
  // ShowMessage opens. So the helper must be armed before that call. seen is captured by reference
  // and must outlive the box.
  QTimer::singleShot(after, [press, &seen, deadline]() {
    // Only a QMessageBox that is the active modal widget counts. Any other modal widget is treated
    // as not up yet and polled again.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      // Each retry schedules a new single shot 5 ms later with the same deadline. Polling
      // therefore stops at the deadline, and seen stays false.
      if (std::chrono::steady_clock::now() < deadline)
        PressWhenShown(press, seen, deadline, std::chrono::milliseconds(5));  // not up yet
      return;
    }
    seen.seen = true;
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.title = box->windowTitle();
    seen.text = box->text();
    // The fields are recorded before the click because the click closes the box. If the box has no
    // such button, nothing is clicked and the box stays open.
    if (QAbstractButton* b = box->button(press)) b->click();
  });
}

// Each case pairs a flags value with the icon and buttons the real box must show, and with the
// code ShowMessage must return for the pressed button. For example, flags 35 shows a Question icon
// with Yes, No and Cancel; pressing Cancel returns 2, and pressing Yes returns 6.
TEST(ShowMessage, RendersTheWindowsFlagsAndReturnsTheButton) {
  using B = QMessageBox;
  const struct {
    int32_t flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int32_t result;
  } cases[] = {
      {0, B::NoIcon, B::Ok, B::Ok, 1},
      {4, B::NoIcon, B::Yes | B::No, B::No, 7},
      {35, B::Question, B::Yes | B::No | B::Cancel, B::Cancel, 2},
      {35, B::Question, B::Yes | B::No | B::Cancel, B::Yes, 6},
      {36, B::Question, B::Yes | B::No, B::Yes, 6},
      {48, B::Warning, B::Ok, B::Ok, 1},
      {52, B::Warning, B::Yes | B::No, B::No, 7},
      {64, B::Information, B::Ok, B::Ok, 1},
  };
  QMainWindow main;
  main.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    SeenBox seen;
    // Armed before the call, since ShowMessage blocks until the box is answered.
    PressWhenShown(c.press, seen);
    EXPECT_EQ(Global::ShowMessage(QStringLiteral("Prompt %1").arg(c.flags), c.flags, QStringLiteral("Dravix")), c.result);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.title, QStringLiteral("Dravix"));
    EXPECT_EQ(seen.text, QStringLiteral("Prompt %1").arg(c.flags));
  }
  SeenBox plain;
  PressWhenShown(B::Ok, plain);
  // ShowPlainMessage with flags 48, answered Ok, must return 1, the same code ShowMessage gives
  // for Ok.
  EXPECT_EQ(Global::ShowPlainMessage(QStringLiteral("Direct"), 48, QStringLiteral("Dravix")), 1);
  EXPECT_TRUE(plain.seen);
  // No title: the program's title, not the name its settings are stored under.
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct);
    SeenBox untitled;
    PressWhenShown(B::Ok, untitled);
    EXPECT_EQ(direct ? Global::ShowPlainMessage(QStringLiteral("Untitled"))
                     : Global::ShowMessage(QStringLiteral("Untitled")),
              1);
    ASSERT_TRUE(untitled.seen);
    EXPECT_EQ(untitled.title, Global::AppTitle());
    // A call without flags must give a box with no icon.
    EXPECT_EQ(untitled.icon, B::NoIcon);
  }
}

// While a MessageRecorder lives, no real box appears. Each call is logged and returns the
// recorder's current answer, which SetAnswer changes between calls.
TEST(ShowMessage, TheTestHandlerRecordsEveryMessageAndAnswers) {
  MessageRecorder recorder(Global::IdYes);
  EXPECT_EQ(Global::ShowMessage(QStringLiteral("Go offline?"), 36, Global::AppTitle()), Global::IdYes);
  EXPECT_EQ(Global::ShowPlainMessage(QStringLiteral("Parameters saved successfully!"), 48, Global::AppTitle()),
            Global::IdYes);
  recorder.SetAnswer(Global::IdNo);
  EXPECT_EQ(Global::ShowMessage(QStringLiteral("Untitled")), Global::IdNo);
  // Three calls give three records. Plain tells ShowPlainMessage from ShowMessage, and a call with
  // no flags or title is logged with Buttons 0 and a null Title.
  ASSERT_EQ(recorder.messages.size(), 3u);
  EXPECT_FALSE(recorder.messages[0].Plain);
  EXPECT_TRUE(recorder.messages[1].Plain);
  EXPECT_EQ(recorder.messages[1].Buttons, 48);
  EXPECT_TRUE(recorder.messages[2].Title.isNull());
  EXPECT_EQ(recorder.messages[2].Buttons, 0);
}

// Three subwindows are added in order, and the expected results count them from 1, taking the last
// exact name match. The second FormParameters gives 3 and FormNotes gives 2. A name differing only
// in case, the main window's own name, or an absent name gives 0.
TEST(FindFormIndex, FindsTheLastLoadedWindowOfThatName) {
  QMainWindow main;
  main.setObjectName(QStringLiteral("MDIFormMain"));
  auto* area = new QMdiArea(&main);
  main.setCentralWidget(area);
  for (const char* name : {"FormParameters", "FormNotes", "FormParameters"}) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    area->addSubWindow(w);
  }
  main.show();
  EXPECT_EQ(Global::FindFormIndex(QStringLiteral("FormParameters")), 3);
  EXPECT_EQ(Global::FindFormIndex(QStringLiteral("FormNotes")), 2);
  EXPECT_EQ(Global::FindFormIndex(QStringLiteral("formnotes")), 0);
  EXPECT_EQ(Global::FindFormIndex(QStringLiteral("MDIFormMain")), 0);
  EXPECT_EQ(Global::FindFormIndex(QStringLiteral("FormAbout")), 0);
}

// Each 16-bit word maps to its unsigned reading: -1 reads as 65535, -32768 as 32768, and
// non-negative words as themselves. UnsignedToWord must reverse each mapping.
TEST(WordConversions, MapEveryPatternBothWays) {
  const struct {
    int16_t word;
    int32_t unsignedValue;
  } cases[] = {{-1, 65535}, {-32768, 32768}, {32767, 32767}, {0, 0}, {1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Global::WordToUnsigned(c.word), c.unsignedValue);
    EXPECT_EQ(Global::UnsignedToWord(c.unsignedValue), c.word);
  }
  // Negative inputs already in word range pass through unchanged.
  EXPECT_EQ(Global::UnsignedToWord(-1), -1);
  EXPECT_EQ(Global::UnsignedToWord(-32768), -32768);
  // Sweeps -32768..65535 in steps of 97. Converting to a word and back gives v for v >= 0 and v +
  // 65536 for negative v; for example, -100 comes back as 65436.
  for (int32_t v = -32768; v <= 65535; v += 97) {
    const int32_t back = Global::WordToUnsigned(Global::UnsignedToWord(v));
    ASSERT_EQ(back, v < 0 ? v + 65536 : v) << v;
  }
  // Outside -32768..65535: the low 16 bits, a defined word.
  EXPECT_EQ(Global::UnsignedToWord(65536), 0);
  // 70000 - 65536 = 4464, and -32769 wraps round to 32767.
  EXPECT_EQ(Global::UnsignedToWord(70000), 4464);
  EXPECT_EQ(Global::UnsignedToWord(-32769), 32767);
}

// A typed number has blanks around it at most, an optional sign and "." as its decimal point,
// in every locale; a text that is no finite number ("nan", infinities, overflow) is none, and
// neither is an exponent or the locale's own separators.
TEST(ValidateNumericEntry, WarnsOutsideTheLimits) {
  MessageRecorder recorder;
  QLineEdit box;
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"1", true},      {"247", true},   {"3.5", true},   {" 12 ", true},  {"+7", true},
               {"0", false},     {"248", false},  {"", false},     {"   ", false},  {"abc", false},
               {"1.2.3", false}, {"-5", false},   {"+", false},    {"nan", false},  {"NaN", false},
               {"inf", false},   {"-inf", false}, {"1e999", false}, {"1e2", false}, {"2,5", false},
               {"1,000", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    recorder.messages.clear();
    box.setText(QString::fromLatin1(c.text));
    box.setSelection(0, 0);
    // The cases treat both limits as inclusive: 1 and 247 pass, while 0 and 248 fail. Each
    // rejection gives exactly one warning with flags 48 and the application title, and the prompt
    // names both limits and the field.
    EXPECT_EQ(TextBoxFunctions::ValidateNumericEntry(&box, QStringLiteral("Modbus Address"), 1, 247), c.ok);
    EXPECT_EQ(box.text(), QString::fromLatin1(c.text)) << "the text is left alone";
    if (c.ok) {
      EXPECT_TRUE(recorder.messages.empty());
    } else {
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages[0].Prompt,
                QStringLiteral("Please enter a numeric value between\r\n1 and 247 for Modbus Address."));
      EXPECT_EQ(recorder.messages[0].Buttons, 48);
      EXPECT_EQ(recorder.messages[0].Title, Global::AppTitle());
    }
  }
}

// Starting from an empty selection at position 1, the whole text must end up selected from index
// 0.
TEST(SelectAllText, SelectsTheWholeText) {
  QLineEdit box(QStringLiteral("19200"));
  box.setSelection(1, 1);
  TextBoxFunctions::SelectAllText(&box);
  EXPECT_EQ(box.selectedText(), QStringLiteral("19200"));
  EXPECT_EQ(box.selectionStart(), 0);
}

// Built from a braced list, the array gets lower bound 0. Built from an IndexedArray<QVariant>, it
// takes the source's lower bound, here 1, so index 0 is absent. InitStringArray turns each variant
// into text, so 2 becomes "2".
TEST(InitArray, KeepsTheSourceBounds) {
  InitArray::IndexedArray<int16_t> intervals;
  InitArray::InitIntegerArray(intervals, {{1500, 700, 500, 300, 200}});
  EXPECT_EQ(intervals.LBound, 0);
  EXPECT_EQ(intervals.UBound(), 4);
  EXPECT_EQ(intervals[3], 300);
  InitArray::IndexedArray<QString> names;
  InitArray::InitStringArray(names, InitArray::IndexedArray<QVariant>({QStringLiteral("a"), 2}, 1));
  EXPECT_EQ(names.LBound, 1);
  EXPECT_EQ(names.UBound(), 2);
  EXPECT_EQ(names[2], QStringLiteral("2"));
  EXPECT_FALSE(names.Contains(0));
  InitArray::InitIntegerArray(intervals, InitArray::IndexedArray<QVariant>({7}, 1));
  EXPECT_EQ(intervals.UBound(), 1) << "re-created, nothing of the old contents kept";
}

}  // namespace
