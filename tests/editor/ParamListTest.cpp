// The parameter list: rows, the group, modified and linked filters, sorting, colours, the
// refresh tick, and the window's layout and drag bar.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

#include "EditorFixture.h"
#include "editor/ParamListRules.h"
#include "editor/ParamListView.h"
#include "editor/RowColors.h"
#include "platform/Twips.h"

namespace {

PresetRow Named(const QString& name, const QString& group = QStringLiteral("System")) {
  PresetRow r;
  r.Name = name;
  r.Group = group;
  return r;
}

PresetRow Modified(bool readOnly = false) {
  PresetRow r;
  r.Preset = 1;
  r.Value = 2;
  r.ReadOnly = readOnly;
  return r;
}

PresetRow DestinationSelector(int32_t target) {
  PresetRow r;
  r.DestinationType = true;
  r.Max = 300;
  r.Value = target;
  r.Preset = target;
  return r;
}

std::vector<int16_t> Range(int16_t first, int16_t last) {
  std::vector<int16_t> v;
  for (int16_t t = first; t <= last; ++t) v.push_back(t);
  return v;
}

}  // namespace

TEST_F(EditorTest, OpensWithItsLaidOutControlsTextsAndColumns) {
  Load(2, 20);
  // Converts a rectangle given in twips to pixels, with left and width on the X factor and top and
  // height on the Y factor, so the expected geometries below follow whatever conversion Twips
  // reports.
  const auto place = [](double l, double t, double w, double h) {
    return QRect(Twips::ToPixelsX(l), Twips::ToPixelsY(t), Twips::ToPixelsX(w),
                 Twips::ToPixelsY(h));
  };
  struct Control {
    QWidget* widget;
    QString text;     // the button's or check box's caption
    QString toolTip;
    QRect geometry;   // within the strip along the bottom
  };
  // The Close button's expected x is read back from the widget itself because it tracks the
  // window's right edge (the layout test puts it 1590 twips in from the right); only its top,
  // width and height are fixed here.
  const std::vector<Control> controls = {
      {form_->CheckShowOnlyModified, "Show Only Modified R/W Parameters", "",
       place(120, 0, 3015, 255)},
      {form_->CheckHideLinked, "Hide Linked",
       "Hides parameters whose value is controlled by another parameter (i.e. linked)",
       place(120, 360, 1215, 255)},
      {form_->CommandClose, "Close", "Closes the Parameters window",
       QRect(form_->CommandClose->x(), Twips::ToPixelsY(0), Twips::ToPixelsX(1095),
             Twips::ToPixelsY(375))},
  };
  for (const Control& c : controls) {
    // qobject_cast yields nullptr for a control that is not a button, and ASSERT_NE then ends the
    // whole test rather than letting the checks below dereference it.
    auto* button = qobject_cast<QAbstractButton*>(c.widget);
    ASSERT_NE(button, nullptr);
    // The three controls share identical checks, so the caption labels whichever one failed.
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(button->text(), c.text);
    EXPECT_EQ(button->toolTip(), c.toolTip);
    EXPECT_EQ(c.widget->parentWidget(), form_->Picture1);
    EXPECT_EQ(c.widget->geometry(), c.geometry);
  }
  // Both filters start unchecked, the linked one disabled.
  EXPECT_FALSE(form_->CheckShowOnlyModified->isChecked());
  EXPECT_FALSE(form_->CheckHideLinked->isChecked());
  // Hide Linked is enabled only while Show Only Modified is checked; the filter test below toggles
  // both.
  EXPECT_FALSE(form_->CheckHideLinked->isEnabled());

  // The strip and the status bar keep to the bottom edge, full width.
  EXPECT_EQ(form_->StatusBar1->geometry(),
            QRect(0, form_->height() - Twips::ToPixelsY(450), form_->width(),
                  Twips::ToPixelsY(450)));
  // The strip sits directly on top of the status bar: its top is the status bar's top minus the
  // strip's own 645-twip height, so the two stack with no gap at the bottom edge.
  EXPECT_EQ(form_->Picture1->geometry(),
            QRect(0, form_->StatusBar1->y() - Twips::ToPixelsY(645), form_->width(),
                  Twips::ToPixelsY(645)));

  // Four left-aligned columns; the first three at their opening widths, the last at its own.
  QTreeWidgetItem* header = form_->ListView1->headerItem();
  // Widths are in twips and are converted with Twips::ToPixelsX before comparing with columnWidth.
  const std::vector<std::pair<QString, int>> columns = {
      {"Tag", 615}, {"Name", 2500}, {"Value", 1200}, {"Modified", 1440}};
  ASSERT_EQ(form_->ListView1->columnCount(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(header->text(c), columns[size_t(c)].first);
    EXPECT_EQ(form_->ListView1->columnWidth(c), Twips::ToPixelsX(columns[size_t(c)].second))
        << c;
  }
  // defaultAlignment is a flag set; the & tests only the left bit, so a vertical alignment
  // combined with it still passes.
  EXPECT_TRUE(form_->ListView1->header()->defaultAlignment() & Qt::AlignLeft);

  // The tree, the drag bar and the list side by side; the editors out of view; the timer at
  // its interval; 18 node images of 16 x 16 pixels.
  EXPECT_EQ(form_->TreeView1->pos(), QPoint(Twips::ToPixelsX(120), Twips::ToPixelsY(120)));
  // The splitter begins exactly where the tree ends, and the layout test checks that the list
  // begins where the splitter ends.
  EXPECT_EQ(form_->Splitter->x(), form_->TreeView1->x() + form_->TreeView1->width());
  EXPECT_EQ(form_->Splitter->width(), Twips::ToPixelsX(100));
  EXPECT_TRUE(form_->Text1->isHidden());
  EXPECT_TRUE(form_->Combo1->isHidden());
  EXPECT_EQ(form_->TimerUpdate->interval(), 100);
  ASSERT_EQ(form_->ImageList2.size(), 18u);
  for (const QPixmap& image : form_->ImageList2) EXPECT_EQ(image.size(), QSize(16, 16));
}

TEST_F(EditorTest, RootListsEveryTagInOrderWithPaddedTextsKeysNamesAndValues) {
  PresetRow scaled = Named("Scaled");
  scaled.DecimalPlaces = 2;
  scaled.Value = 123;
  PresetRow percent = Named("Percent");
  percent.DecimalPlaces = 1;
  percent.Units = TestUnits::Percent;
  percent.Value = 505;
  PresetRow mode = Named("Mode");
  mode.Units = TestUnits::Mode;
  mode.Value = 2;
  mode.Max = 3;
  // Rows 5 to 7 check only value formatting: 123 with 2 decimal places reads 1.23, and 505 with 1
  // place reads 50.5 before the percent sign. Rows 42 and 123 are both modified, but 123 is
  // read-only.
  Load(2, 130, {{5, scaled}, {6, percent}, {7, mode}, {42, Modified()}, {123, Modified(true)}});

  EXPECT_EQ(ListedTags(), Range(0, 129));
  EXPECT_EQ(form_->windowTitle(), "Dravix DX5200-PID Parameters");
  // The tag text is right-aligned to three characters with spaces, so for the three-digit tags
  // used here plain text order matches numeric order; TagColumnSortsPaddedTextsByTag relies on
  // this.
  for (auto [tag, text] : std::vector<std::pair<int16_t, QString>>{
           {5, "  5"}, {42, " 42"}, {123, "123"}}) {
    ASSERT_NE(Row(tag), nullptr);
    EXPECT_EQ(Row(tag)->text(0), text);
    // KeyRole holds a per-row key string, which in this fixture is "Key" followed by the tag, for
    // example "Key42".
    EXPECT_EQ(Row(tag)->data(0, ParamListView::KeyRole).toString(), QStringLiteral("Key%1").arg(tag));
  }
  EXPECT_EQ(Cell(5, 1), "Scaled");
  EXPECT_EQ(Cell(5, 2), "1.23");
  EXPECT_EQ(Cell(6, 2), "50.5%");
  EXPECT_EQ(Cell(7, 2), "Auto");

  // The mark comes with the first tick; a read-only tag never has one.
  EXPECT_EQ(Cell(42, 3), "");
  EXPECT_EQ(form_->StatusPanel1->text(), "");
  // The status panel's total also waits for the tick: it is empty at load and then counts every
  // listed row, 130 here.
  Tick();
  EXPECT_EQ(Cell(42, 3), "*");
  EXPECT_EQ(Cell(123, 3), "");
  EXPECT_EQ(Cell(5, 3), "*");  // its value 123 differs from its preset 0
  EXPECT_EQ(form_->StatusPanel1->text(), "Total: 130");
}

// The groups are chosen so that case and substrings matter. Row 22 differs from 20's group only in
// case, 25's group is spelt like the parent node's own name, 24's group is a fragment of a node
// name, and 23 has none.
TEST_F(EditorTest, GroupFilterMatchesChildrensKeysWithoutCaseAndLeafKeysExactly) {
  Load(2, 40,
       {{20, Named("In1", "AnalogInput1")},
        {21, Named("In2", "AnalogInput2")},
        {22, Named("in1 lower", "analoginput1")},
        {23, Named("No group", "")},
        {24, Named("Fragment", "Calculator")},
        {25, Named("Block key", "AnalogInputs")},
        {26, Named("Comms", "Communications")}});
  struct Case {
    QString node;
    std::vector<int16_t> listed;
  };
  // Row 23 with no group is listed under both parent nodes but under neither leaf. Row 25, whose
  // group is spelt like the node AnalogInputs, is not listed there, while 24's "Calculator" is
  // listed under ApplicationCalculators.
  const std::vector<Case> cases = {
      {"AnalogInput1", {20}},              // exact and case-sensitive
      {"AnalogInputs", {20, 21, 22, 23}},  // within "AnalogInput1,AnalogInput2,", any case
      {"ApplicationCalculators", {23, 24}},
      {"Communications", {26}},  // no children on the base hardware
      {"Root", Range(0, 39)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node.toStdString());
    ClickTreeNode(c.node);
    EXPECT_EQ(ListedTags(), c.listed);
    // ParamShow must agree with the view tag by tag, so the model's show flags and the visible
    // rows cannot drift apart; the count turns list membership into a bool.
    for (int16_t t = 0; t < 40; ++t)
      EXPECT_EQ(dx_->ParamShow(t), std::count(c.listed.begin(), c.listed.end(), t) == 1) << t;
  }
}

// With the first argument 4, Communications becomes a parent: it lists its children's groups and
// rows grouped exactly "Communications", and "Comms" (23) matches neither.
TEST_F(EditorTest, CommunicationsOfTheSecondHardwareListsItsChildrenAndItself) {
  Load(4, 40,
       {{20, Named("T", "CommunicationsT")},
        {21, Named("C", "CommunicationsC")},
        {22, Named("Both", "Communications")},
        {23, Named("Other", "Comms")}});
  ClickTreeNode("Communications");
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{20, 21, 22}));
  ClickTreeNode("CommunicationsT");
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{20}));
}

TEST_F(EditorTest, ModifiedAndLinkedFiltersFollowTheirCheckBoxes) {
  // 30 modified; 31 modified but read-only; 32 at its preset; 33 modified and linked from
  // the destination selector 34, which is itself modified.
  PresetRow selector = DestinationSelector(33);
  // Setting the preset to 0 while the value stays 33 makes the selector itself modified, so it
  // passes Show Only Modified.
  selector.Preset = 0;
  Load(2, 40, {{30, Modified()}, {31, Modified(true)}, {33, Modified()}, {34, selector}});
  EXPECT_FALSE(form_->CheckHideLinked->isEnabled());

  // Checking Show Only Modified enables Hide Linked and refills the list: 31 drops out for being
  // read-only, and 32 for being at its preset.
  ClickCheck(form_->CheckShowOnlyModified);
  ASSERT_TRUE(form_->CheckShowOnlyModified->isChecked());
  EXPECT_TRUE(form_->CheckHideLinked->isEnabled());
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{30, 33, 34}));

  // Hide Linked removes 33, the tag named by selector 34, but keeps the selector.
  ClickCheck(form_->CheckHideLinked);
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{30, 34}));

  ClickCheck(form_->CheckShowOnlyModified);  // off: linked tags again, Hide Linked disabled
  EXPECT_FALSE(form_->CheckHideLinked->isEnabled());
  // Hide Linked is disabled but keeps its check mark, and all 40 tags come back because it only
  // filters together with Show Only Modified.
  EXPECT_TRUE(form_->CheckHideLinked->isChecked());
  EXPECT_EQ(ListedTags().size(), 40u);

  ClickCheck(form_->CheckShowOnlyModified);  // on again: the linked filter as it stands
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{30, 34}));

  // The tick neither adds nor removes rows: a value back at its preset stays listed.
  dx_->SetParamValue(30, 1);
  // Value 1 now equals tag 30's preset of 1, so the tick clears its mark but leaves the row in
  // place.
  Tick();
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{30, 34}));
  EXPECT_EQ(Cell(30, 3), "");
  // Unchecking Hide Linked refills the list: 30 drops out now that it matches its preset, and the
  // linked 33 returns.
  ClickCheck(form_->CheckHideLinked);  // any refill re-applies the filters
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{33, 34}));
}

TEST_F(EditorTest, EmptyListShowsTotalZero) {
  Load(2, 20);
  // No row is modified, so the filter empties the list, and the tick still writes a total of zero.
  ClickCheck(form_->CheckShowOnlyModified);
  EXPECT_TRUE(ListedTags().empty());
  Tick();
  EXPECT_EQ(form_->StatusPanel1->text(), "Total: 0");
}

TEST_F(EditorTest, ColumnClicksSortByTextAndARepeatedClickReverses) {
  std::map<int16_t, PresetRow> rows;
  // Names mix upper and lower case, and values differ in digit count, so text order and numeric
  // order disagree.
  const std::vector<std::pair<QString, int32_t>> named = {
      {"delta", 9}, {"Alpha", 10}, {"charlie", 100}, {"Bravo", 2}};
  for (size_t i = 0; i < named.size(); ++i) {
    PresetRow r = Named(named[i].first, "Pid");
    r.Value = named[i].second;
    rows[int16_t(20 + i)] = r;
  }
  Load(2, 30, rows);
  ClickTreeNode("Pid");
  ASSERT_EQ(ListedTags(), (std::vector<int16_t>{20, 21, 22, 23}));

  // A click on a different column keeps the direction in force, and only a repeated click on the
  // same column reverses it. After Name descending, Value starts descending; after Value
  // ascending, Tag starts ascending.
  struct Step {
    int column;
    std::vector<int16_t> order;
  };
  const std::vector<Step> steps = {
      {1, {21, 23, 22, 20}},  // Name ascending, without regard to case
      {1, {20, 22, 23, 21}},  // Name again: descending
      {2, {20, 23, 22, 21}},  // Value keeps descending: "9", "2", "100", "10"
      {2, {21, 22, 23, 20}},  // Value again: ascending, as text
      {0, {20, 21, 22, 23}},  // Tag, still ascending
  };
  for (const Step& s : steps) {
    ClickHeader(s.column);
    EXPECT_EQ(ListedTags(), s.order) << "after a click on column " << s.column;
  }

  // A refill keeps the chosen order.
  ClickHeader(1);
  ClickTreeNode("Pid");
  EXPECT_EQ(ListedTags(), (std::vector<int16_t>{21, 23, 22, 20}));

  // Modified: the one row at its preset has no mark and sorts first, then last.
  dx_->SetParamValue(22, 0);
  // Value 0 matches row 22's default preset of 0, so the tick clears its "*". Its empty cell sorts
  // before the marks in the ascending direction still in force, and last once reversed.
  Tick();
  ClickHeader(3);
  EXPECT_EQ(ListedTags().front(), 22);
  ClickHeader(3);
  EXPECT_EQ(ListedTags().back(), 22);
}

TEST_F(EditorTest, TagColumnSortsPaddedTextsByTag) {
  // 130 tags mix one-, two- and three-digit numbers; the padded texts must sort like the numbers
  // in both directions.
  Load(2, 130);
  ClickHeader(0);
  EXPECT_EQ(ListedTags(), Range(0, 129));
  ClickHeader(0);
  auto reversed = Range(0, 129);
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(ListedTags(), reversed);
}

TEST_F(EditorTest, ColourRuleDecidesByReadOnlyThenIcrAndRunModeThenLink) {
  // Model 1: run mode is a non-zero tag 180.
  PresetRow icr;
  // The cases cover the rule's order of precedence. Read-only beats ICR (41). ICR beats linking
  // (43 is named by selector 50). A linked plain tag (44, via 51) is blue, and any other tag is
  // black.
  icr.IcrType = true;
  PresetRow icrReadOnly = icr;
  icrReadOnly.ReadOnly = true;
  PresetRow readOnly;
  readOnly.ReadOnly = true;
  Load(1, 190,
       {{40, readOnly}, {41, icrReadOnly}, {42, icr}, {43, icr},
        {50, DestinationSelector(43)}, {51, DestinationSelector(44)}});
  using namespace ParamListRules;
  struct Case {
    int16_t tag;
    uint32_t stopped, running;
  };
  const std::vector<Case> cases = {
      {40, ColorDisabledText, ColorDisabledText}, {41, ColorDisabledText, ColorDisabledText},
      {42, ColorGreen, ColorRed},                 {43, ColorGreen, ColorRed},
      {44, ColorBlue, ColorBlue},                 {45, ColorBlack, ColorBlack},
  };
  // Colours are compared through RowColors::ToQColor with the list's own palette, because the
  // disabled-text code maps to a palette role rather than a fixed RGB, as the two checks after the
  // first pass show.
  const QPalette palette = form_->ListView1->palette();
  const auto expectColours = [&](bool running) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "tag " << c.tag << (running ? " running" : " stopped"));
      const QColor want = RowColors::ToQColor(running ? c.running : c.stopped, palette);
      QTreeWidgetItem* row = Row(c.tag);
      // Only the Tag, Name and Value cells take the rule's colour.
      for (int col = 0; col < 3; ++col) EXPECT_EQ(row->foreground(col).color(), want) << col;
      EXPECT_EQ(row->foreground(3).style(), Qt::NoBrush);  // the Modified cell keeps the default
    }
  };
  expectColours(false);
  EXPECT_EQ(RowColors::ToQColor(ColorDisabledText, palette),
            palette.color(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(RowColors::ToQColor(ColorBlue, palette), QColor(0, 0, 255));

  // Only the ICR rows change, from green to red, and only after the next tick re-evaluates the
  // rule.
  dx_->ParamUpdate(ClassDravix::TagRunStatus, 1);  // the unit reports run mode
  ASSERT_TRUE(dx_->InRunMode());
  Tick();
  expectColours(true);
}

TEST_F(EditorTest, RefreshTickWritesOnlyTheCellsThatChanged) {
  // Selector 60 starts out naming tag 0.
  Load(2, 80, {{60, DestinationSelector(0)}});
  // This first tick writes the initial marks and colours, so the spy set up below sees only later
  // changes.
  Tick();
  QAbstractItemModel* model = form_->ListView1->model();
  QSignalSpy spy(model, &QAbstractItemModel::dataChanged);
  // Maps each dataChanged range back to (tag, column) pairs by reading the tag from column 0 of
  // every row in the range. It then clears the spy, so each call reports only what changed since
  // the previous one.
  const auto changedCells = [&] {
    std::set<std::pair<int16_t, int>> cells;
    for (const QList<QVariant>& args : spy) {
      const QModelIndex from = args[0].toModelIndex(), to = args[1].toModelIndex();
      for (int r = from.row(); r <= to.row(); ++r)
        for (int c = from.column(); c <= to.column(); ++c)
          cells.insert({static_cast<int16_t>(model->index(r, 0).data().toString().toShort()), c});
    }
    spy.clear();
    return cells;
  };

  Tick();
  EXPECT_TRUE(changedCells().empty()) << "an unchanged list was written";

  // Tag 10's default preset is 0, so value 7 rewrites its Value cell (column 2) and its mark
  // (column 3) but not its Tag or Name cells.
  dx_->ParamUpdate(10, 7);  // a polled value: value and mark change
  Tick();
  EXPECT_EQ(changedCells(), (std::set<std::pair<int16_t, int>>{{10, 2}, {10, 3}}));
  Tick();
  EXPECT_TRUE(changedCells().empty());

  // The selector's own value and mark change (20 now differs from its preset 0). Tag 20's three
  // coloured columns are rewritten for the new colour, but its Modified cell is not.
  dx_->ParamUpdate(60, 20);  // the selector now links tag 20: tag 20 turns blue
  Tick();
  EXPECT_EQ(changedCells(), (std::set<std::pair<int16_t, int>>{
                                {60, 2}, {60, 3}, {20, 0}, {20, 1}, {20, 2}}));
  EXPECT_EQ(Row(20)->foreground(0).color(), QColor(0, 0, 255));
  // ColorRole stores the rule's colour code alongside the displayed brush.
  EXPECT_EQ(Row(20)->data(0, ParamListView::ColorRole).toUInt(), ParamListRules::ColorBlue);
}

TEST_F(EditorTest, RunningTimerShowsPolledValuesWithoutAnyClick) {
  Load(2, 40);
  // Starting the real timer is the only trigger; no Tick or click follows.
  form_->TimerUpdate->start();
  dx_->ParamUpdate(15, 33);
  // Within the test framework's waits, not Qt's own, whose failures gtest would not see.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(15, 2) == "33"; })) << Cell(15, 2).toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(15, 3) == "*"; })) << Cell(15, 3).toStdString();
  // The timer keeps running after firing.
  EXPECT_TRUE(form_->TimerUpdate->isActive());
}

// ---- Layout and drag bar ------------------------------------------------------------------

TEST_F(EditorTest, LayoutFollowsTheWindowAndKeepsItsMinimumWidth) {
  // px is one pixel expressed in twips and serves as the tolerance for rounding when pixel sizes
  // are converted back to twips.
  Load(2, 20);
  const auto twipsX = [](int px) { return Twips::FromPixelsX(px); };
  const auto twipsY = [](int px) { return Twips::FromPixelsY(px); };
  const double px = Twips::TwipsPerPixelX();

  // The last size is narrower than the minimum, so the window must still measure at least 4000
  // twips across, less one pixel of rounding.
  for (QSize size : {QSize(900, 640), QSize(500, 300), QSize(120, 80)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    form_->resize(size);
    QCoreApplication::processEvents();
    const double W = twipsX(form_->width()), H = twipsY(form_->height());
    EXPECT_GE(W, 4000 - px);
    const QWidget* list = form_->ListView1;
    const QWidget* split = form_->Splitter;
    EXPECT_EQ(list->x(), split->x() + split->width());
    EXPECT_NEAR(twipsX(form_->TreeView1->width()), twipsX(split->x()) - 120, px);
    // The list fills the width from its left edge to 260 twips short of the right edge, but never
    // shrinks below 5 twips. For example, at W = 10000 with the list at 3000, it is 6740 twips
    // wide.
    EXPECT_NEAR(twipsX(list->width()), std::max(5.0, W - twipsX(list->x()) - 260), px);
    EXPECT_NEAR(twipsY(list->height()), std::max(0.0, H - 450 - 1600), px);
    EXPECT_EQ(form_->TreeView1->height(), list->height());
    EXPECT_EQ(split->height(), list->height());
    // The Close button stays 1590 twips in from the right edge whatever the width.
    EXPECT_NEAR(twipsX(form_->CommandClose->x()), W - 1590, px);
    EXPECT_EQ(form_->TreeView1->pos(), QPoint(Twips::ToPixelsX(120), Twips::ToPixelsY(120)));
    EXPECT_EQ(list->y(), Twips::ToPixelsY(120));
  }
}

TEST_F(EditorTest, SplitterDragStopsAThousandTwipsFromEitherEdgeAndTheListFollowsOnRelease) {
  Load(2, 20);
  // A fixed size in twips gives known bounds for the 1000-twip stops at either edge.
  form_->resize(Twips::ToPixelsX(10350), Twips::ToPixelsY(8420));
  QCoreApplication::processEvents();
  QFrame* split = form_->Splitter;
  // The face colour is saved here so that restoring it after release can be checked.
  const QColor face = split->palette().color(QPalette::Window);
  const int W = form_->width();
  // The splitter's left goes to the pointer: its left plus the pointer's offset X in it.
  struct Case {
    int dx;          // pointer movement in pixels
    int expectLeft;  // the splitter's left afterwards, in pixels
  };
  const int start = split->x();
  // The pointer is pressed at local x 2 and moved to local x 42, so the left becomes start + 42.
  // Large moves either way stop at 1000 twips from an edge; the right stop is computed in twips
  // and then converted, so it rounds the way the code under test does.
  const std::vector<Case> cases = {
      {40, start + 42},
      {-10000, Twips::ToPixelsX(1000)},
      {10000, Twips::ToPixelsX(Twips::FromPixelsX(W) - 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    const int treeWidth = form_->TreeView1->width();
    const int listLeft = form_->ListView1->x();
    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(2, 20));
    QTest::mouseMove(split, QPoint(2 + c.dx, 20));
    EXPECT_EQ(split->x(), c.expectLeft);
    // The bar turns mid-grey while it is dragged.
    EXPECT_EQ(split->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    // Only the splitter moves during the drag.
    EXPECT_EQ(form_->TreeView1->width(), treeWidth);
    EXPECT_EQ(form_->ListView1->x(), listLeft);
    QTest::mouseRelease(split, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_EQ(split->palette().color(QPalette::Window), face);
    EXPECT_EQ(form_->TreeView1->x() + form_->TreeView1->width(), split->x());
    EXPECT_EQ(form_->ListView1->x(), split->x() + split->width());
    // Back to the start for the next case.
    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(2, 20));
    // A move to local x start - split->x() puts the left back at start by the same rule.
    QTest::mouseMove(split, QPoint(start - split->x(), 20));
    QTest::mouseRelease(split, Qt::LeftButton, {}, QPoint(2, 20));
  }

  // A move without the drag started does nothing.
  QTest::mouseMove(split, QPoint(50, 20));
  EXPECT_EQ(split->x(), start);
}

TEST_F(EditorTest, MinimisedChildWindowKeepsItsLayout) {
  Load(2, 20);
  QMdiArea area;
  area.resize(1000, 800);
  // Ownership passes from the fixture to the MDI area, which deletes the form along with its
  // sub-window.
  FormParameters* form = form_.release();
  QMdiSubWindow* frame = area.addSubWindow(form);
  area.show();
  frame->show();
  // Waiting until the area is exposed makes the geometries recorded below final.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  const QRect list = form->ListView1->geometry();
  const QRect tree = form->TreeView1->geometry();
  const QSize size = form->size();

  // The minimised frame is far smaller than the form's minimum, yet the list and tree must keep
  // their earlier geometry.
  frame->showMinimized();
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame->isMinimized());
  EXPECT_EQ(form->ListView1->geometry(), list);
  EXPECT_EQ(form->TreeView1->geometry(), tree);

  frame->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), size);
  EXPECT_EQ(form->ListView1->geometry(), list);

  // The Close button unloads the child window with its frame.
  QPointer<QMdiSubWindow> guard(frame);
  // WA_DeleteOnClose makes closing the frame delete it, and the QPointer turns null once that
  // deferred deletion has run, which qWaitFor polls for.
  frame->setAttribute(Qt::WA_DeleteOnClose);
  QTest::mouseClick(form->CommandClose, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
}
