// The in-place editor: where a double-click opens it, every refusal in its order, typed
// entries with scale and unit suffix, links, destination selectors and the drop-down list.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "editor/ParamListView.h"
#include "tests/support/MouseGestures.h"
#include "tests/support/TestPaths.h"

namespace {

constexpr int kValue = 2;

PresetRow Param(const QString& name, int16_t dp, int16_t units, int32_t min, int32_t max,
                int32_t value = 0) {
  PresetRow r;
  r.Name = name;
  r.DecimalPlaces = dp;
  r.Units = units;
  r.Min = min;
  r.Max = max;
  r.Value = value;
  return r;
}

PresetRow Flags(bool readOnly, bool icr) {
  PresetRow r;
  r.ReadOnly = readOnly;
  r.IcrType = icr;
  return r;
}

PresetRow Destination(const QString& name, int32_t target) {
  PresetRow r;
  r.Name = name;
  r.DestinationType = true;
  r.Max = 300;
  r.Value = r.Preset = target;
  return r;
}

}  // namespace

class InPlaceEditor : public EditorTest {
 protected:
  bool NoEditorOpen() const { return form_->Text1->isHidden() && form_->Combo1->isHidden(); }
  // Model 1 (run mode in tag 180) with the parameters the tests edit.
  void LoadEditorModel() {
    Load(1, 190,
         {{0, Flags(true, false)},
          {20, Param("Speed", 2, TestUnits::Percent, 0, 10000)},
          {21, Param("Frequency", 0, TestUnits::Hertz, 0, 1000)},
          {22, Param("Plain", 1, 0, -500, 500, 10)},
          {30, Flags(false, true)},
          {31, Flags(true, true)},
          {32, Flags(true, false)},
          {40, Flags(true, false)},
          {44, Param("Linked target", 0, 0, 0, 100)},
          {45, Param("Other target", 0, 0, 0, 100)},
          {50, Destination("Selector A", 44)},
          {51, Destination("Selector B", 45)},
          {60, Param("Mode", 0, TestUnits::Mode, 0, 3, 1)},
          {61, Param("Mode from 1", 0, TestUnits::Mode, 1, 3, 2)},
          {62, Param("Mode wide", 0, TestUnits::Mode, -2, 40, 35)}});
  }
};

TEST_F(InPlaceEditor, OnlyADoubleClickOnAValueCellOpensAnEditor) {
  LoadEditorModel();
  for (int column : {0, 1, 3}) {
    DoubleClickCell(20, column);
    EXPECT_TRUE(NoEditorOpen()) << "column " << column;
  }
  // A double-click with the right button is no double-click on the list.
  {
    const QPoint at = CellCenter(20, kValue);
    QWidget* viewport = form_->ListView1->viewport();
    MouseGestures::DoubleClick(viewport, Qt::RightButton, at);
    EXPECT_TRUE(NoEditorOpen()) << "right button";
  }
  // Below the last row of a short list.
  ClickTreeNode("AccelDecel");
  ASSERT_TRUE(ListedTags().empty());
  ClickTreeNode("Root");
  ClickCheck(form_->CheckShowOnlyModified);
  ASSERT_EQ(ListedTags(), (std::vector<int16_t>{22, 60, 61, 62}));
  QWidget* viewport = form_->ListView1->viewport();
  const QPoint below(CellCenter(60, kValue).x(), viewport->height() - 3);
  ASSERT_EQ(form_->ListView1->itemAt(below), nullptr);
  MouseGestures::DoubleClick(viewport, Qt::LeftButton, below);
  EXPECT_TRUE(NoEditorOpen());
  EXPECT_TRUE(messages_.empty());

  DoubleClickCell(22, kValue);
  EXPECT_TRUE(form_->Text1->isVisible());
  // The box lies over the Value cell of its row.
  const QRect cell(form_->ListView1->viewport()->mapTo(form_.get(), QPoint(
                       form_->ListView1->header()->sectionViewportPosition(kValue),
                       form_->ListView1->visualItemRect(Row(22)).top())),
                   QSize(form_->ListView1->header()->sectionSize(kValue),
                         form_->ListView1->visualItemRect(Row(22)).height()));
  EXPECT_EQ(form_->Text1->geometry(), cell);
  EXPECT_EQ(form_->Text1->text(), "1.0");
  EXPECT_EQ(form_->Text1->selectedText(), "1.0");
}

TEST_F(InPlaceEditor, RefusalsAtTheDoubleClickInTheirOrder) {
  LoadEditorModel();
  const QString title = Global::AppTitle();
  const QString icrMessage =
      QStringLiteral("Cannot edit ICR type parameters while unit is in the run mode.");
  struct Case {
    int16_t tag;
    bool running;
    QString message;  // empty: none
    bool opens;
  };
  const std::vector<Case> cases = {
      {30, true, icrMessage, false},
      {30, false, "", true},  // an ICR type parameter while stopped
      {31, true, icrMessage, false},  // read-only too: the ICR test comes first
      {44, false, "This parameter value is linked from (50) Selector A.", false},
      {32, false, "", false},  // read-only: no message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    dx_->ParamUpdate(ClassDravix::TagRunStatus, c.running ? 1 : 0);
    messages_.clear();
    DoubleClickCell(c.tag, kValue);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages_.empty());
    } else {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0].Prompt, c.message);
      EXPECT_EQ(messages_[0].Buttons, 48);
      EXPECT_EQ(messages_[0].Title, title);
    }
    EXPECT_EQ(form_->Text1->isVisible(), c.opens);
    QTest::keyClick(form_->Text1, Qt::Key_Escape);
    EXPECT_TRUE(NoEditorOpen());
  }
}

TEST_F(InPlaceEditor, TypedEntriesAreScaledCheckedAndCommitted) {
  LoadEditorModel();
  const QString range20 = QStringLiteral("Please enter a value between 0.00% and 100.00%");
  const QString range22 = QStringLiteral("Please enter a value between -50.0 and 50.0");
  struct Case {
    int16_t tag;
    QString typed;
    Qt::Key key;
    int32_t value;    // the model's value afterwards
    QString cell;     // the Value cell afterwards (when the editor closed)
    QString message;  // the refusal, if any
  };
  const std::vector<Case> cases = {
      {20, "12.346", Qt::Key_Return, 1235, "12.35%", ""},
      {20, "100.01", Qt::Key_Return, 1235, "", range20},
      {20, "50%", Qt::Key_Tab, 5000, "50.00%", ""},
      {20, "abc", Qt::Key_Enter, 5000, "", range20},
      {20, "-0.01", Qt::Key_Tab, 5000, "", range20},
      {20, "100", Qt::Key_Escape, 5000, "50.00%", ""},  // Esc drops the entry
      {20, "50pc", Qt::Key_Return, 5000, "", range20},  // a suffix the display never writes
      {20, "50%%", Qt::Key_Return, 5000, "", range20},
      {21, "50Hz", Qt::Key_Return, 50, "50Hz", ""},     // the unit as the display writes it
      {21, "60 Hz", Qt::Key_Return, 60, "60Hz", ""},
      {21, "70hz", Qt::Key_Return, 60, "", "Please enter a value between 0Hz and 1000Hz"},
      {21, "70H", Qt::Key_Return, 60, "", "Please enter a value between 0Hz and 1000Hz"},
      {22, "-12.25", Qt::Key_Return, -123, "-12.3", ""},  // halves away from zero
      {22, "1e2", Qt::Key_Return, -123, "", range22},
      // Texts that are no finite number, and separators other than ".", in any locale.
      {22, "nan", Qt::Key_Return, -123, "", range22},
      {22, "NaN", Qt::Key_Return, -123, "", range22},
      {22, "inf", Qt::Key_Return, -123, "", range22},
      {22, "-inf", Qt::Key_Return, -123, "", range22},
      {22, "1e999", Qt::Key_Return, -123, "", range22},
      {22, "2,5", Qt::Key_Return, -123, "", range22},
      {22, "   ", Qt::Key_Return, -123, "", range22},
      {22, "- 5", Qt::Key_Return, -123, "", range22},
      {22, "+5", Qt::Key_Return, 50, "5.0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " '" << c.typed.toStdString() << "'");
    messages_.clear();
    TypeAndPress(c.tag, c.typed, c.key);
    EXPECT_EQ(dx_->ParamValue(c.tag), c.value);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages_.empty());
      EXPECT_TRUE(form_->Text1->isHidden());
      EXPECT_EQ(Cell(c.tag, kValue), c.cell);
    } else {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0].Prompt, c.message);
      EXPECT_EQ(messages_[0].Buttons, 0);
      EXPECT_TRUE(messages_[0].Title.isNull());
      // The box stays open with the focus and its whole text selected.
      EXPECT_TRUE(form_->Text1->isVisible());
      EXPECT_TRUE(form_->Text1->hasFocus());
      EXPECT_EQ(form_->Text1->selectedText(), c.typed);
      QTest::keyClick(form_->Text1, Qt::Key_Escape);
      EXPECT_TRUE(form_->Text1->isHidden());
      EXPECT_EQ(dx_->ParamValue(c.tag), c.value);
    }
  }
  EXPECT_TRUE(dx_->FileChangesNeedSaving());
}

// The text box opens holding the Value cell's text, unit included; Enter without typing gives
// the same value back for every unit text the display appends: one character, two without a
// blank, with a leading blank, the user-defined unit, and a gate input's unit from the gate
// table. The build's presets and unit texts.
TEST_F(InPlaceEditor, EnterWithoutTypingGivesTheShownValueBack) {
  struct Case {
    int16_t tag;
    int32_t value;
    QString cell;
  };
  const struct {
    int16_t model;
    std::vector<std::pair<int16_t, int32_t>> polled;  // values the device reported first
    QString userUnits;                                 // null: the presets' own
    std::vector<Case> cases;
  } models[] = {
      {2, {}, QString(),
       {{27, -1234, "-12.34%"}, {25, 5, "0.05 s"}, {63, 1234, "1234 Hz"}, {182, 250, "2.50 Inches"}}},
      {2, {{254, 25}}, QStringLiteral("in "), {{262, 125, "12.5 s"}, {182, 7, "0.07in "}}},
      {4, {}, QString(), {{60, 45, "4.5mA"}, {19, 600, "60.0 s"}, {50, 1, "0.01%"}}},
  };
  for (const auto& m : models) {
    form_.reset();
    ASSERT_NO_FATAL_FAILURE(LoadPresetsFile(TestPaths::PresetsFile(), m.model, nullptr));
    for (const auto& [tag, value] : m.polled) dx_->ParamUpdate(tag, value);
    if (!m.userUnits.isNull()) dx_->DefineUserUnits(m.userUnits);
    for (const Case& c : m.cases) {
      SCOPED_TRACE(testing::Message() << "model " << m.model << " tag " << c.tag);
      messages_.clear();
      dx_->ParamUpdate(c.tag, c.value);
      Tick();
      ASSERT_EQ(Cell(c.tag, kValue), c.cell);
      DoubleClickCell(c.tag, kValue);
      ASSERT_TRUE(form_->Text1->isVisible());
      EXPECT_EQ(form_->Text1->text(), c.cell);
      QTest::keyClick(form_->Text1, Qt::Key_Return);
      EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? QString() : messages_[0].Prompt).toStdString();
      if (form_->Text1->isVisible()) QTest::keyClick(form_->Text1, Qt::Key_Escape);
      EXPECT_EQ(dx_->ParamValue(c.tag), c.value);
    }
    EXPECT_FALSE(dx_->FileChangesNeedSaving()) << "the same value changes nothing";
  }
}

TEST_F(InPlaceEditor, EmptyTextCommitsNothingAndAClickElsewhereCommits) {
  LoadEditorModel();
  DoubleClickCell(22, kValue);
  ASSERT_TRUE(form_->Text1->hasFocus());
  QTest::keyClick(form_->Text1, Qt::Key_Backspace);
  ASSERT_EQ(form_->Text1->text(), "");
  QTest::keyClick(form_->Text1, Qt::Key_Return);
  EXPECT_TRUE(form_->Text1->isHidden());
  EXPECT_EQ(dx_->ParamValue(22), 10);
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(dx_->FileChangesNeedSaving());

  // Leaving the box with the mouse validates like Tab does.
  DoubleClickCell(22, kValue);
  QTest::keyClicks(form_->Text1, "7.5");
  QTest::mouseClick(form_->TreeView1->viewport(), Qt::LeftButton, {},
                    form_->TreeView1->visualItemRect(form_->TreeView1->topLevelItem(0)).center());
  EXPECT_TRUE(form_->Text1->isHidden());
  EXPECT_EQ(dx_->ParamValue(22), 75);
}

TEST_F(InPlaceEditor, LinkedDependentIsEnteredWithItsSourcesProperties) {
  // Model 2: selector 15 gives its dependents 29 and 31 the properties of the tag it names.
  Load(2, 60,
       {{20, Param("Source", 1, TestUnits::Percent, 0, 500)},
        {29, Param("Dependent", 0, 0, 0, 1000)}});
  dx_->ParamUpdate(15, 20);  // polled: the dependents now follow tag 20
  ASSERT_EQ(dx_->ParamSource(29), 20);
  Tick();
  TypeAndPress(29, "12.5", Qt::Key_Return);
  EXPECT_EQ(dx_->ParamValue(29), 125);
  EXPECT_EQ(Cell(29, kValue), "12.5%");
  TypeAndPress(29, "60", Qt::Key_Return);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Prompt, "Please enter a value between 0.0% and 50.0%");
  EXPECT_EQ(dx_->ParamValue(29), 125);
}

TEST_F(InPlaceEditor, DestinationSelectorMayNameNoReadOnlyNoLinkedAndNoMissingTag) {
  LoadEditorModel();
  const QString title = Global::AppTitle();
  const QString readOnly = QStringLiteral("The destination cannot be set to a Read Only Tag value.");
  struct Case {
    QString typed;
    int32_t value;
    QString message;
    int32_t buttons;
  };
  const std::vector<Case> cases = {
      {"40", 44, readOnly, 48},
      {"0", 44, readOnly, 48},  // tag 0 is read-only too
      {"45", 44,
       "Parameter 45 (Other target) is already linked via Parameter 51 (Selector B).", 48},
      {"44", 44, "", 0},  // the tag this selector already names
      {"250", 44, "Please enter a value between 0 and 300", 0},  // no tag 250 in the table
      {"46", 46, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    messages_.clear();
    TypeAndPress(50, c.typed, Qt::Key_Return);
    EXPECT_EQ(dx_->ParamValue(50), c.value);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages_.empty());
      EXPECT_TRUE(form_->Text1->isHidden());
    } else {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0].Prompt, c.message);
      EXPECT_EQ(messages_[0].Buttons, c.buttons);
      if (c.buttons == 48) {
        EXPECT_EQ(messages_[0].Title, title);
      }
      EXPECT_TRUE(form_->Text1->hasFocus());
      QTest::keyClick(form_->Text1, Qt::Key_Escape);
    }
  }
  // The new link shows at the next tick: 46 is now linked, 44 no longer.
  Tick();
  EXPECT_EQ(dx_->LinkSource(46), 50);
  EXPECT_EQ(dx_->LinkSource(44), 0);
}

TEST_F(InPlaceEditor, LookupListOffersTheUnitsEntriesAndCommitsThePick) {
  LoadEditorModel();
  const auto items = [this] {
    QStringList texts;
    for (int i = 0; i < form_->Combo1->count(); ++i) texts << form_->Combo1->itemText(i);
    return texts;
  };

  DoubleClickCell(60, kValue);
  ASSERT_TRUE(form_->Combo1->isVisible());
  EXPECT_TRUE(form_->Combo1->hasFocus());
  EXPECT_EQ(items(), (QStringList{"Off", "On", "Auto", "Manual"}));
  EXPECT_EQ(form_->Combo1->currentText(), "On");
  QTest::keyClick(form_->Combo1, Qt::Key_Down);  // the third item
  QTest::keyClick(form_->Combo1, Qt::Key_Return);
  EXPECT_TRUE(form_->Combo1->isHidden());
  EXPECT_EQ(dx_->ParamValue(60), 2);
  EXPECT_EQ(Cell(60, kValue), "Auto");

  // Esc drops a pick.
  DoubleClickCell(60, kValue);
  QTest::keyClick(form_->Combo1, Qt::Key_Down);
  QTest::keyClick(form_->Combo1, Qt::Key_Escape);
  EXPECT_TRUE(form_->Combo1->isHidden());
  EXPECT_EQ(dx_->ParamValue(60), 2);

  // Min 1: the first item stands for 1.
  DoubleClickCell(61, kValue);
  EXPECT_EQ(items(), (QStringList{"On", "Auto", "Manual"}));
  EXPECT_EQ(form_->Combo1->currentText(), "Auto");
  QTest::keyClick(form_->Combo1, Qt::Key_Up);
  QTest::keyClick(form_->Combo1, Qt::Key_Tab);
  EXPECT_EQ(dx_->ParamValue(61), 1);
  EXPECT_EQ(Cell(61, kValue), "On");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(InPlaceEditor, LookupBeyondTheUnitsEntriesOffersOnlyEntriesThatExist) {
  LoadEditorModel();
  // Min -2 and Max 40 reach outside the entries 0..30, and the value 35 has no entry.
  DoubleClickCell(62, kValue);
  ASSERT_TRUE(form_->Combo1->isVisible());
  ASSERT_EQ(form_->Combo1->count(), 31);
  EXPECT_EQ(form_->Combo1->itemText(0), "Off");
  EXPECT_EQ(form_->Combo1->itemText(30), "Choice 30");
  EXPECT_EQ(form_->Combo1->currentIndex(), -1);
  // Leaving without a pick commits nothing (not Min - 1, not a value without an entry).
  QTest::keyClick(form_->Combo1, Qt::Key_Return);
  EXPECT_TRUE(form_->Combo1->isHidden());
  EXPECT_EQ(dx_->ParamValue(62), 35);
  EXPECT_FALSE(dx_->FileChangesNeedSaving());

  // Every pick lies within Min..Max and within the entries.
  DoubleClickCell(62, kValue);
  QTest::keyClick(form_->Combo1, Qt::Key_End);
  QTest::keyClick(form_->Combo1, Qt::Key_Return);
  EXPECT_EQ(dx_->ParamValue(62), 30);
  EXPECT_EQ(Cell(62, kValue), "Choice 30");
}

TEST_F(InPlaceEditor, AScrollOfTheListDropsTheEntryAtTheNextTick) {
  LoadEditorModel();
  Tick();
  DoubleClickCell(22, kValue);
  QTest::keyClicks(form_->Text1, "33");
  ASSERT_TRUE(form_->Text1->isVisible());
  Tick();  // nothing scrolled yet: the entry stays
  EXPECT_TRUE(form_->Text1->isVisible());

  QWidget* viewport = form_->ListView1->viewport();
  const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &wheel);
  ASSERT_GT(form_->ListView1->verticalScrollBar()->value(), 0);
  Tick();
  EXPECT_TRUE(form_->Text1->isHidden());
  // The focus moving on afterwards commits nothing.
  form_->TreeView1->setFocus();
  EXPECT_EQ(dx_->ParamValue(22), 10);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(InPlaceEditor, LookupValueWithoutAnItemSelectsNoneAndLeavingCommitsNothing) {
  Load(1, 190,
       {{60, Param("Above Max", 0, TestUnits::Mode, 1, 3, 5)},
        {61, Param("Below Min", 0, TestUnits::Mode, 1, 3, 0)},
        {62, Param("Negative", 0, TestUnits::Mode, -3, 2, -1)}});
  struct Case {
    int16_t tag;
    QString cell;         // what the list shows for the value
    QStringList items;    // what the drop-down list offers
    int32_t value;        // the model's value, which leaving without a pick keeps
    int32_t firstItem;    // what picking the first item commits
  };
  const std::vector<Case> cases = {
      {60, "Manual", {"On", "Auto", "Manual"}, 5, 1},  // the display limits 5 to Max
      {61, "Off", {"On", "Auto", "Manual"}, 0, 1},
      {62, "-1", {"Off", "On", "Auto"}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(Cell(c.tag, kValue), c.cell);
    DoubleClickCell(c.tag, kValue);
    ASSERT_TRUE(form_->Combo1->isVisible());
    QStringList items;
    for (int i = 0; i < form_->Combo1->count(); ++i) items << form_->Combo1->itemText(i);
    EXPECT_EQ(items, c.items);
    // The cell's text may name an item, but the value has none: nothing is selected.
    EXPECT_EQ(form_->Combo1->currentIndex(), -1);
    QTest::keyClick(form_->Combo1, Qt::Key_Return);
    EXPECT_TRUE(form_->Combo1->isHidden());
    EXPECT_EQ(dx_->ParamValue(c.tag), c.value);
  }
  EXPECT_FALSE(dx_->FileChangesNeedSaving());

  // A pick still commits the value its item stands for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    DoubleClickCell(c.tag, kValue);
    QTest::keyClick(form_->Combo1, Qt::Key_Home);
    QTest::keyClick(form_->Combo1, Qt::Key_Tab);
    EXPECT_EQ(dx_->ParamValue(c.tag), c.firstItem);
    EXPECT_EQ(Cell(c.tag, kValue), c.items.front());
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(InPlaceEditor, AScrollOfTheListDropsAnOpenDropDownList) {
  LoadEditorModel();
  Tick();
  DoubleClickCell(60, kValue);
  ASSERT_TRUE(form_->Combo1->isVisible());
  QTest::keyClick(form_->Combo1, Qt::Key_Down);
  form_->ListView1->scrollToBottom();
  Tick();
  EXPECT_TRUE(form_->Combo1->isHidden());
  form_->TreeView1->setFocus();
  EXPECT_EQ(dx_->ParamValue(60), 1);
}

TEST_F(InPlaceEditor, ANewModelDropsAnEntryTypedForTheOldOne) {
  LoadEditorModel();
  DoubleClickCell(22, kValue);
  QTest::keyClicks(form_->Text1, "33");
  // The same model loaded again: tag 22 holds the file's value.
  ASSERT_EQ(dx_->InitParamsFromPresetsFile(1), 0);
  ASSERT_EQ(dx_->ParamValue(22), 10);
  form_->NewModelDefined();
  EXPECT_TRUE(form_->Text1->isHidden());
  form_->TreeView1->setFocus();
  EXPECT_EQ(dx_->ParamValue(22), 10);
  EXPECT_TRUE(messages_.empty());
}
