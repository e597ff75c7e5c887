// The document-area windows of the main window: each one's OK, Cancel, Close and Esc unload
// the window together with its frame, and Esc answers only in the window that has the focus.
#include "tests/mainwindow/MainWindowFixture.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "mainwindow/FormDebug.h"
#include "mainwindow/FormNotes.h"
#include "mainwindow/FormPreferences.h"

namespace {

// One way of ending a child window. It holds the menu handler that opens the window and the
// accessor that returns its content widget, which is null once the window is unloaded. It also
// holds the action that ends the window, given that content widget.
struct EndCase {
  const char* name;
  void (MDIFormMain::*open)();
  QWidget* (MDIFormMain::*content)() const;
  std::function<void(QWidget*)> end;
};

// Starts the main window with model 2 loaded, then shows and activates it, so that focus and key
// clicks reach the document-area windows opened by the tests.
class ChildWindowsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Start();
    ASSERT_EQ(window->DX.InitParamsFromPresetsFile(2), 0);
    window->show();
    window->activateWindow();
    // Fails the setup if the window never becomes active, since the Esc checks below rely on key
    // events reaching the focused child.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // The content of a document-area window is parented to its QMdiSubWindow, so the frame is the
  // content's parent. Null content, or a parent of another type, gives null.
  QMdiSubWindow* Frame(QWidget* content) const {
    return qobject_cast<QMdiSubWindow*>(content ? content->parentWidget() : nullptr);
  }
  // Lets the unloaded windows be deleted.
  static void Settle() {
    // Objects passed to deleteLater() are destroyed only once DeferredDelete events are sent, so
    // this runs before the checks that a frame's QPointer has gone null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
};

TEST_F(ChildWindowsTest, EveryWayOfEndingAWindowClosesItsFrame) {
  auto notes = [](QWidget* w) { return static_cast<FormNotes*>(w); };
  auto prefs = [](QWidget* w) { return static_cast<FormPreferences*>(w); };
  const std::vector<EndCase> cases{
      {"Notes OK", &MDIFormMain::mnuFileNotes_Click, &MDIFormMain::NotesWindow,
       [&](QWidget* w) { notes(w)->CommandOK->click(); }},
      {"Notes Cancel", &MDIFormMain::mnuFileNotes_Click, &MDIFormMain::NotesWindow,
       [&](QWidget* w) { notes(w)->CommandClose->click(); }},
      {"Notes Esc", &MDIFormMain::mnuFileNotes_Click, &MDIFormMain::NotesWindow,
       [&](QWidget* w) { QTest::keyClick(notes(w)->TextNotes, Qt::Key_Escape); }},
      {"Preferences OK", &MDIFormMain::mnuOptionsPreferences_Click,
       &MDIFormMain::PreferencesWindow, [&](QWidget* w) { prefs(w)->CommandOK->click(); }},
      {"Preferences Cancel", &MDIFormMain::mnuOptionsPreferences_Click,
       &MDIFormMain::PreferencesWindow, [&](QWidget* w) { prefs(w)->CommandCancel->click(); }},
      {"Preferences Esc", &MDIFormMain::mnuOptionsPreferences_Click,
       &MDIFormMain::PreferencesWindow,
       [&](QWidget* w) { QTest::keyClick(prefs(w)->TextUnitOfMeasure, Qt::Key_Escape); }},
      {"Debug Close", &MDIFormMain::mnuToolsDebug_Click, &MDIFormMain::DebugWindow,
       [](QWidget* w) { static_cast<FormDebug*>(w)->CommandClose->click(); }},
      {"Comm Status close box", &MDIFormMain::mnuToolsCommStatus_Click,
       &MDIFormMain::CommStatusWindow, [](QWidget* w) { w->parentWidget()->close(); }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ((*window).*c.open)();
    QWidget* content = ((*window).*c.content)();
    ASSERT_NE(content, nullptr);
    // QPointer follows the frame, so its deletion reads as null instead of leaving a dangling
    // pointer for the checks after the ending.
    QPointer<QMdiSubWindow> frame = Frame(content);
    ASSERT_NE(frame, nullptr);
    // Lets the new frame finish showing before its visibility is asserted, so a frame that never
    // appeared is not mistaken for one that was closed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->isVisible());
    c.end(content);
    // The frame goes at once, not only once the window has been deleted.
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    Settle();
    // After Settle the frame must be deleted, not merely hidden. The accessor must give null and
    // the area must hold no sub-windows, so a frame left by one case fails that case and not the
    // next.
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(((*window).*c.content)(), nullptr);
    EXPECT_TRUE(window->MdiArea->subWindowList().isEmpty());
  }
}

// Preferences is opened last and so starts with the focus. Esc there must unload Preferences only
// and leave the Notes window, with its unconfirmed text, in place.
TEST_F(ChildWindowsTest, EscCancelsOnlyTheWindowWithTheFocus) {
  window->mnuFileNotes_Click();
  auto* notes = qobject_cast<FormNotes*>(window->NotesWindow());
  ASSERT_NE(notes, nullptr);
  notes->TextNotes->setPlainText("typed, not stored");
  window->mnuOptionsPreferences_Click();
  auto* prefs = qobject_cast<FormPreferences*>(window->PreferencesWindow());
  ASSERT_NE(prefs, nullptr);
  QCoreApplication::processEvents();

  prefs->TextUnitOfMeasure->setFocus();
  QTest::keyClick(prefs->TextUnitOfMeasure, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(window->PreferencesWindow(), nullptr);
  ASSERT_EQ(window->NotesWindow(), notes);

  // The Notes frame is made the active sub-window and its editor focused before Esc, because Esc
  // answers only in the window that has the focus.
  window->MdiArea->setActiveSubWindow(Frame(notes));
  notes->TextNotes->setFocus();
  QTest::keyClick(notes->TextNotes, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(window->NotesWindow(), nullptr);
  // The text was never confirmed with OK, so ending Notes by Esc must discard it instead of
  // storing it as the file notes.
  EXPECT_NE(window->DX.FileNotes(), "typed, not stored");
}

}  // namespace
