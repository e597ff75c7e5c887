#pragma once
// The parameters window: the function-block tree on the left, the filtered parameter list
// on the right with a drag bar between them, two filter check boxes and a Close button
// along the bottom, and a status bar with the row count. The list refreshes its values,
// marks and colours from the model every 100 ms, and a double-click on a Value cell opens
// an in-place editor over it.
//
// The window keeps no parameter data of its own: it reads everything from the model it was
// given and writes only ParamShow and, through its editors, ParamValue.
#include <QWidget>

#include <cstdint>
#include <vector>

#include "editor/EditorRules.h"

class ClassDravix;
class ParamListView;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class FormParameters : public QWidget {
  Q_OBJECT
 public:
  explicit FormParameters(ClassDravix& dx, QWidget* parent = nullptr);
  ~FormParameters() override;

  // After a model load: the tree of the new model with its root selected, and the list.
  void NewModelDefined();
  // Adds the row of one tag with its colour (the list refill calls it).
  void AddToListView(int16_t Tag);
  // Rebuilds the function-block tree of a model (1..4; any other gives the root alone).
  void BuildTreeView(int16_t Model);

  // ---- Controls ----
  QTreeWidget* TreeView1 = nullptr;
  QFrame* Splitter = nullptr;
  ParamListView* ListView1 = nullptr;
  QWidget* Picture1 = nullptr;
  QCheckBox* CheckShowOnlyModified = nullptr;
  QCheckBox* CheckHideLinked = nullptr;
  QPushButton* CommandClose = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel1 = nullptr;  // the status bar's first panel
  QTimer* TimerUpdate = nullptr;
  QLineEdit* Text1 = nullptr;
  QComboBox* Combo1 = nullptr;
  std::vector<QPixmap> ImageList2;  // the 18 node images, index 1 at position 0

  // ---- Event handlers ----
  void Form_Resize();
  void TreeView1_Click();
  void CheckShowOnlyModified_Click();
  void CheckHideLinked_Click();
  void CommandClose_Click();
  void TimerUpdate_Timer();
  void ListView1_ColumnClick(int ColumnIndex);  // 1..4
  // X, Y: the pointer within the control, in twips.
  void Splitter_MouseDown(int Button, double X, double Y);
  void Splitter_MouseMove(int Button, double X, double Y);
  void Splitter_MouseUp(int Button, double X, double Y);
  void ListView1_MouseUp(int Button, double X, double Y);
  void ListView1_DblClick();
  void Text1_GotFocus();
  void Text1_Validate(bool& Cancel);
  void Text1_KeyDown(int KeyCode);
  void Text1_LostFocus();
  void Combo1_Validate(bool& Cancel);
  void Combo1_KeyDown(int KeyCode);
  void Combo1_LostFocus();

  // The opening size, which the frame of a child window takes when the window is shown.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void RefreshListView();
  void UpdateListViewValues();
  void SetListItemColor(ParamListView* ListView, int Row, uint32_t Color, bool& Changed);
  void SetSplitterColor(uint32_t color);
  // Esc hides the editor (dropping the entry); Enter sends it one Tab key press.
  void EditorKeyDown(QWidget* editor, int KeyCode);
  // The row of a tag in the list, or null.
  QTreeWidgetItem* RowOfTag(int16_t tag) const;
  // Places an editor over the Value cell of row.
  void PlaceOverValueCell(QWidget* editor, QTreeWidgetItem* row, bool ownHeight);
  bool EditorFocusEvent(QWidget* editor, QEvent* event);

  ClassDravix& DX;

  bool SplitterDragging = false;
  int16_t LastFirstVisibleTag = 0;
  uint8_t LastSortColumn = 0;
  bool sorted_ = false;
  int sortKey_ = 0;
  bool descending_ = false;

  double LastMouseX = 0;  // twips, within the list's rows area
  double LastMouseY = 0;
  int16_t EditIndex = 0;
  int16_t SourceIndex = 0;
  QString EditText;
  int32_t EditMin = 0;
  int32_t EditMax = 0;
  int16_t EditUnits = 0;
  int16_t EditDecimalPlaces = 0;
  bool EditSigned = false;
  std::vector<EditorRules::LookupItem> comboItems_;  // what each list item commits
  bool validating_ = false;       // a commit runs (it may wait for the link)
};
