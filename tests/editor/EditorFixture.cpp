/*
 * Builds the parameters-window test setup and drives the window. WritePresets fills one model's
 * table with a default row for every tag, applies the overrides, stores the tag count in the
 * model's count row and adds unit tables. EditorTest loads that file, or an existing one, into a
 * ClassDravix and opens FormParameters on it with the refresh timer stopped. ParametersDriver
 * finds rows by their key role, reads cells, works out cell centres and sends real clicks and keys
 * to driven_, which OpenWindow sets. Tick runs one refresh by hand and stops the timer again.
 */
#include "EditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "editor/ParamListView.h"
#include "editor/ParamListRules.h"
#include "tests/support/MouseGestures.h"

namespace TestUnits {
QString ModeText(int entry) {
  static const char* first[] = {"Off", "On", "Auto", "Manual"};
  // Entries 4 and up get generated text; for example, 7 gives "Choice 7".
  return entry < 4 ? QString::fromLatin1(first[entry]) : QStringLiteral("Choice %1").arg(entry);
}
}  // namespace TestUnits

void WritePresets(const QString& path, int16_t model, int16_t count,
                  const std::map<int16_t, PresetRow>& rows) {
  std::vector<PresetRow> table(static_cast<size_t>(count));
  for (int16_t tag = 0; tag < count; ++tag) {
    PresetRow& r = table[size_t(tag)];
    // An override replaces the whole row, but an empty name or a "Root" group is still filled in
    // afterwards.
    if (auto it = rows.find(tag); it != rows.end()) r = it->second;
    if (r.Name.isEmpty()) r.Name = QStringLiteral("Parameter %1").arg(tag);
    // A row's default group: a block of every base model's tree, so it is listed like
    // ordinary parameters (under the root and the "System" node).
    if (r.Group == QStringLiteral("Root")) r.Group = QStringLiteral("System");
  }
  // TotalParametersOf(model) is the index of the count row, so count must exceed it.
  PresetRow& countRow = table[size_t(ClassDravix::TotalParametersOf(model))];
  // Value and preset both hold count, so the loaded model's ParamCount equals count, which Load
  // asserts.
  countRow.Value = countRow.Preset = count;
  countRow.Max = 32767;
  countRow.ReadOnly = true;

  // There are 31 unit codes, each with UnitEntries entries. Only Percent and Hertz entry 0 and
  // every Mode entry get text; the rest stay empty.
  std::vector<std::vector<QString>> units(31, std::vector<QString>(ClassDravix::UnitEntries));
  units[TestUnits::Percent][0] = QStringLiteral("%");
  units[TestUnits::Hertz][0] = QStringLiteral("Hz");
  for (int e = 0; e < ClassDravix::UnitEntries; ++e)
    units[TestUnits::Mode][size_t(e)] = TestUnits::ModeText(e);
  ModelFixture::WritePresets(path, {{model, table}}, &units);
}

void EditorTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  presets_ = dir_.filePath(QStringLiteral("Presets.dx"));
}

void EditorTest::TearDown() {
  // The window is destroyed before the model it was built on, because it holds *dx_.
  form_.reset();
  dx_.reset();
}

void EditorTest::Load(int16_t model, int16_t count, const std::map<int16_t, PresetRow>& rows) {
  // Each Load rewrites the same presets_ file.
  WritePresets(presets_, model, count, rows);
  dx_ = std::make_unique<ClassDravix>(presets_);
  ASSERT_EQ(dx_->InitParamsFromPresetsFile(model), 0);
  ASSERT_EQ(dx_->ParamCount(), count);
  OpenWindow();
}

void EditorTest::LoadPresetsFile(const QString& path, int16_t model, DravixHost* host) {
  dx_ = std::make_unique<ClassDravix>(path, host);
  ASSERT_EQ(dx_->InitParamsFromPresetsFile(model), 0);
  OpenWindow();
}

void EditorTest::OpenWindow() {
  form_ = std::make_unique<FormParameters>(*dx_);
  // The tick runs only when a test asks for it, so every assertion sees one known tick: the
  // timer stops before the wait for the window runs the event loop, however long that takes.
  form_->TimerUpdate->stop();
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  // Points the driver's methods at this window.
  driven_ = form_.get();
}

// Linear scan of the top-level items, matching the key role against TagKey; returns null when no
// row matches.
QTreeWidgetItem* ParametersDriver::Row(int16_t tag) const {
  QTreeWidget* list = driven_->ListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->data(0, ParamListView::KeyRole).toString() ==
        ParamListRules::TagKey(tag))
      return list->topLevelItem(i);
  return nullptr;
}

std::vector<int16_t> ParametersDriver::ListedTags() const {
  std::vector<int16_t> tags;
  QTreeWidget* list = driven_->ListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    tags.push_back(static_cast<int16_t>(list->topLevelItem(i)->text(0).trimmed().toShort()));
  return tags;
}

QString ParametersDriver::Cell(int16_t tag, int column) const {
  QTreeWidgetItem* row = Row(tag);
  // A placeholder instead of a crash, so comparisons fail visibly.
  return row ? row->text(column) : QStringLiteral("<not listed>");
}

QPoint ParametersDriver::CellCenter(int16_t tag, int column) const {
  QTreeWidgetItem* row = Row(tag);
  // EXPECT rather than ASSERT because the function returns a value; a missing row yields a null
  // point.
  EXPECT_NE(row, nullptr) << "tag " << tag << " is not listed";
  if (!row) return {};
  // Scrolls first so that visualItemRect gives on-screen viewport coordinates.
  driven_->ListView1->scrollToItem(row);
  const QRect r = driven_->ListView1->visualItemRect(row);
  const int x = driven_->ListView1->header()->sectionViewportPosition(column) +
                driven_->ListView1->header()->sectionSize(column) / 2;
  return {x, r.center().y()};
}

void ParametersDriver::Tick() {
  // Runs the handler directly, then stops the timer so it stays off between ticks, as OpenWindow
  // left it.
  driven_->TimerUpdate_Timer();
  driven_->TimerUpdate->stop();
}

void ParametersDriver::ClickTreeNode(const QString& key) {
  QTreeWidget* tree = driven_->TreeView1;
  QTreeWidgetItem* found = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == key) found = *it;
  ASSERT_NE(found, nullptr) << key.toStdString();
  // Expands every ancestor so the node has a visible rectangle to click.
  for (QTreeWidgetItem* p = found->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(found);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found).center());
  ASSERT_EQ(tree->currentItem(), found);
}

void ParametersDriver::ClickHeader(int column) {
  QHeaderView* header = driven_->ListView1->header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void ParametersDriver::ClickCheck(QCheckBox* box) {
  // Clicks a fixed 6 pixels from the left edge, at mid-height.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void ParametersDriver::DoubleClickCell(int16_t tag, int column) {
  const QPoint at = CellCenter(tag, column);
  QWidget* viewport = driven_->ListView1->viewport();
  MouseGestures::DoubleClick(viewport, Qt::LeftButton, at);
}

void ParametersDriver::TypeAndPress(int16_t tag, const QString& text, int key) {
  // Column 2 is the Value cell; the text box must be shown and focused, or the keys would go to
  // another widget.
  DoubleClickCell(tag, 2);
  ASSERT_TRUE(driven_->Text1->isVisible()) << "no text box opened for tag " << tag;
  ASSERT_TRUE(driven_->Text1->hasFocus());
  QTest::keyClicks(driven_->Text1, text);
  QTest::keyClick(driven_->Text1, static_cast<Qt::Key>(key));
}
