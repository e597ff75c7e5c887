#pragma once
// Test fixture of the parameters window: a presets file written for the test (a real SQLite
// file through the database layer), a model loaded from it, the window shown on the
// offscreen platform, and every message box recorded and answered.
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "editor/FormParameters.h"
#include "model/ClassDravix.h"
#include "model/Global.h"
#include "tests/model/ModelFixture.h"

class DravixHost;
class QTreeWidgetItem;

using ModelFixture::PresetRow;

// Unit code 1: "%" (a one-character suffix); 3: "Hz" (two characters); 2: a lookup with
// the entries "Off", "On", "Auto", "Manual", then "Choice 4" .. "Choice 30".
namespace TestUnits {
constexpr int16_t Percent = 1;
constexpr int16_t Mode = 2;
constexpr int16_t Hertz = 3;
QString ModeText(int entry);
}  // namespace TestUnits

// Writes a presets file holding one table for `model` with `count` rows named
// "Parameter <tag>" in the group "System" at value and preset 0 (the count row at the
// model's parameter-count tag holds the count), the given overrides, and the test units.
void WritePresets(const QString& path, int16_t model, int16_t count,
                  const std::map<int16_t, PresetRow>& rows);

// Reads the parameters window's list and drives the window with real mouse and key events.
class ParametersDriver {
 public:
  // ---- The list ----
  QTreeWidgetItem* Row(int16_t tag) const;  // null when the tag is not listed
  std::vector<int16_t> ListedTags() const;  // in the list's current order
  QString Cell(int16_t tag, int column) const;
  // The centre of a cell in the list viewport's pixels (scrolls it into view first).
  QPoint CellCenter(int16_t tag, int column) const;
  void Tick();  // one refresh tick, as the timer runs it

  // ---- Real mouse and key input ----
  void ClickTreeNode(const QString& key);
  void ClickHeader(int column);  // 0-based
  void ClickCheck(class QCheckBox* box);
  // Click then double-click on the cell, as a user does.
  void DoubleClickCell(int16_t tag, int column);
  // Opens the text box over the Value cell, types text and presses key (Enter, Tab, Esc).
  void TypeAndPress(int16_t tag, const QString& text, int key);


 protected:
  FormParameters* driven_ = nullptr;
};

class EditorTest : public ::testing::Test, public ParametersDriver {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads `model` with `count` tags and the overrides, then opens and shows the window.
  void Load(int16_t model, int16_t count, const std::map<int16_t, PresetRow>& rows = {});
  // Loads `model` from an existing presets file (the build's Presets.dx, say) into a model
  // that reaches the link through host, then opens and shows the window.
  void LoadPresetsFile(const QString& path, int16_t model, DravixHost* host);
  void OpenWindow();

  QTemporaryDir dir_;
  QString presets_;
  std::unique_ptr<ClassDravix> dx_;
  std::unique_ptr<FormParameters> form_;
  // Every message box is recorded and answered OK.
  ModelFixture::MessageRecorder recorder_;
  std::vector<Global::MessageRecord>& messages_ = recorder_.messages;
};
