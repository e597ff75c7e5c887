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
#include "platform/Database.h"

namespace TestUnits {
QString ModeText(int entry) {
  static const char* first[] = {"Off", "On", "Auto", "Manual"};
  return entry < 4 ? QString::fromLatin1(first[entry]) : QStringLiteral("Choice %1").arg(entry);
}
}  // namespace TestUnits

void WritePresets(const QString& path, int16_t model, int16_t count,
                  const std::map<int16_t, PresetRow>& rows) {
  auto db = Database::Create(path);
  TableDef table{ClassDravix().ModelTableNames(model), {}};
  for (const char* f : {"Min", "Max", "Preset", "Value"})
    table.Fields.push_back({QString::fromLatin1(f), FieldType::Integer32, 0});
  for (const char* f : {"ReadOnly", "Signed"})
    table.Fields.push_back({QString::fromLatin1(f), FieldType::Integer16, 0});
  table.Fields.push_back({QStringLiteral("Name"), FieldType::Text, 50});
  table.Fields.push_back({QStringLiteral("Group"), FieldType::Text, 50});
  for (const char* f : {"Units", "DecimalPlaces", "DestinationType", "SourceType", "IcrType"})
    table.Fields.push_back({QString::fromLatin1(f), FieldType::Integer16, 0});
  db->CreateTable(table);

  const int16_t countTag = ClassDravix::TotalParametersOf(model);
  db->BeginTrans();
  auto rs = db->OpenTable(table.Name);
  for (int16_t tag = 0; tag < count; ++tag) {
    PresetRow r;
    r.Name = QStringLiteral("Parameter %1").arg(tag);
    if (auto it = rows.find(tag); it != rows.end()) r = it->second;
    if (r.Name.isEmpty()) r.Name = QStringLiteral("Parameter %1").arg(tag);
    if (tag == countTag) {
      r.Value = r.Preset = count;
      r.Max = 32767;
      r.ReadOnly = true;
    }
    rs->AddNew();
    rs->SetValue(QStringLiteral("Min"), r.Min);
    rs->SetValue(QStringLiteral("Max"), r.Max);
    rs->SetValue(QStringLiteral("Preset"), r.Preset);
    rs->SetValue(QStringLiteral("Value"), r.Value);
    rs->SetValue(QStringLiteral("ReadOnly"), r.ReadOnly ? 1 : 0);
    rs->SetValue(QStringLiteral("Signed"), r.Signed ? 1 : 0);
    rs->SetValue(QStringLiteral("Name"), r.Name);
    rs->SetValue(QStringLiteral("Group"), r.Group);
    rs->SetValue(QStringLiteral("Units"), r.Units);
    rs->SetValue(QStringLiteral("DecimalPlaces"), r.DecimalPlaces);
    rs->SetValue(QStringLiteral("DestinationType"), r.DestinationType ? 1 : 0);
    rs->SetValue(QStringLiteral("SourceType"), r.SourceType ? 1 : 0);
    rs->SetValue(QStringLiteral("IcrType"), r.IcrType ? 1 : 0);
    rs->Update();
  }
  rs->Close();

  TableDef units{QStringLiteral("Units"), {}};
  for (int e = 0; e < ClassDravix::UnitEntries; ++e)
    units.Fields.push_back({QStringLiteral("%1UnitText").arg(e), FieldType::Text, 50});
  db->CreateTable(units);
  auto us = db->OpenTable(units.Name);
  for (int16_t code = 0; code <= 30; ++code) {
    us->AddNew();
    for (int e = 0; e < ClassDravix::UnitEntries; ++e) {
      QString text;
      if (code == TestUnits::Percent && e == 0) text = QStringLiteral("%");
      if (code == TestUnits::Hertz && e == 0) text = QStringLiteral("Hz");
      if (code == TestUnits::Mode) text = TestUnits::ModeText(e);
      if (!text.isEmpty()) us->SetValue(QStringLiteral("%1UnitText").arg(e), text);
    }
    us->Update();
  }
  us->Close();
  db->CommitTrans();
  db->Close();
}

void EditorTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  presets_ = dir_.filePath(QStringLiteral("Presets.dx"));
  previousHandler_ = Global::SetMessageHandler([this](const Global::MessageRecord& m) {
    messages_.push_back(m);
    return int32_t(Global::IdOk);
  });
}

void EditorTest::TearDown() {
  form_.reset();
  dx_.reset();
  Global::SetMessageHandler(previousHandler_);
}

void EditorTest::Load(int16_t model, int16_t count, const std::map<int16_t, PresetRow>& rows) {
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
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  // The tick runs only when a test asks for it, so every assertion sees one known tick.
  form_->TimerUpdate->stop();
}

QTreeWidgetItem* EditorTest::Row(int16_t tag) const {
  QTreeWidget* list = form_->ListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->data(0, ParamListView::KeyRole).toString() ==
        ParamListRules::TagKey(tag))
      return list->topLevelItem(i);
  return nullptr;
}

std::vector<int16_t> EditorTest::ListedTags() const {
  std::vector<int16_t> tags;
  QTreeWidget* list = form_->ListView1;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    tags.push_back(static_cast<int16_t>(list->topLevelItem(i)->text(0).trimmed().toShort()));
  return tags;
}

QString EditorTest::Cell(int16_t tag, int column) const {
  QTreeWidgetItem* row = Row(tag);
  return row ? row->text(column) : QStringLiteral("<not listed>");
}

QPoint EditorTest::CellCenter(int16_t tag, int column) const {
  QTreeWidgetItem* row = Row(tag);
  EXPECT_NE(row, nullptr) << "tag " << tag << " is not listed";
  if (!row) return {};
  form_->ListView1->scrollToItem(row);
  const QRect r = form_->ListView1->visualItemRect(row);
  const int x = form_->ListView1->header()->sectionViewportPosition(column) +
                form_->ListView1->header()->sectionSize(column) / 2;
  return {x, r.center().y()};
}

void EditorTest::Tick() {
  form_->TimerUpdate_Timer();
  form_->TimerUpdate->stop();
}

void EditorTest::ClickTreeNode(const QString& key) {
  QTreeWidget* tree = form_->TreeView1;
  QTreeWidgetItem* found = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString() == key) found = *it;
  ASSERT_NE(found, nullptr) << key.toStdString();
  for (QTreeWidgetItem* p = found->parent(); p; p = p->parent()) p->setExpanded(true);
  tree->scrollToItem(found);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found).center());
  ASSERT_EQ(tree->currentItem(), found);
}

void EditorTest::ClickHeader(int column) {
  QHeaderView* header = form_->ListView1->header();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void EditorTest::ClickCheck(QCheckBox* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void EditorTest::DoubleClickCell(int16_t tag, int column) {
  const QPoint at = CellCenter(tag, column);
  QWidget* viewport = form_->ListView1->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

void EditorTest::TypeAndPress(int16_t tag, const QString& text, int key) {
  DoubleClickCell(tag, 2);
  ASSERT_TRUE(form_->Text1->isVisible()) << "no text box opened for tag " << tag;
  ASSERT_TRUE(form_->Text1->hasFocus());
  QTest::keyClicks(form_->Text1, text);
  QTest::keyClick(form_->Text1, static_cast<Qt::Key>(key));
}
