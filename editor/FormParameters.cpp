/*
 * Builds the parameters window and keeps it in step with the model. The constructor creates the
 * controls and wires them to the handlers, then Form_Load lays them out in twips, builds the
 * function-block tree and fills the list. RefreshListView rebuilds the rows from the tree
 * selection and the two check boxes, while a 100 ms timer rewrites each row's value, modified mark
 * and colour in place without rebuilding. A double-click on a Value cell asks EditorRules which
 * editor to open and places a line edit or combo box over the cell; the editors' event filter
 * validates and commits the entry when the focus moves to another control of the window.
 */
#include "editor/FormParameters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <exception>

#include "editor/FunctionBlockTree.h"
#include "editor/NodeImages.h"
#include "editor/ParamListRules.h"
#include "editor/ParamListView.h"
#include "editor/RowColors.h"
#include "model/ClassDravix.h"
#include "model/Global.h"
#include "model/TextBoxFunctions.h"
#include "platform/ChildWindow.h"
#include "platform/Twips.h"

namespace {

// Design-time geometry, in twips.
constexpr double kTreeLeft = 120, kTreeTop = 120, kTreeWidth = 3015, kTreeHeight = 5295;
constexpr double kSplitterLeft = 3120, kSplitterWidth = 100;
constexpr double kListLeft = 3240, kListWidth = 6375;
constexpr double kStripHeight = 645;
constexpr double kStatusBarHeight = 450;
// An editor is parked this far outside the window's left edge until PlaceOverValueCell moves it
// over a cell.
constexpr double kParkedLeft = -1000;
constexpr double kLoadHeight = 8420, kLoadWidth = 10350;
constexpr double kMinWidth = 4000;
// While dragging, the splitter's left edge is kept at least this far from either side of the
// window.
constexpr double kSplitterMargin = 1000;
// Widths of Tag, Name, Value and Modified, in that order; the constructor sets the last one and
// Form_Load sets the first three.
constexpr double kColumnWidths[4] = {615, 2500, 1200, 1440};
constexpr int kValueColumn = 2;
constexpr int kModifiedColumn = 3;
// The left button's code as both MouseButtonCode and MouseButtonsCode produce it.
constexpr int kLeftButton = 1;

constexpr int kIntervalMs = 100;

// The widgets keep pixels, and these helpers convert to and from twips, so a value written and
// read back can differ by pixel rounding.
double WidthTwips(const QWidget* w) { return Twips::FromPixelsX(w->width()); }
double HeightTwips(const QWidget* w) { return Twips::FromPixelsY(w->height()); }
double LeftTwips(const QWidget* w) { return Twips::FromPixelsX(w->x()); }
double TopTwips(const QWidget* w) { return Twips::FromPixelsY(w->y()); }

void SetLeft(QWidget* w, double left) { w->move(Twips::ToPixelsX(left), w->y()); }
void SetWidth(QWidget* w, double width) { w->resize(Twips::ToPixelsX(width), w->height()); }
void SetHeight(QWidget* w, double height) { w->resize(w->width(), Twips::ToPixelsY(height)); }

// Rows hold their tag as padded text in column 0, which is trimmed and parsed; text that does not
// parse gives 0, QString::toShort's failure value.
int16_t TagOfRow(const QTreeWidgetItem* row) {
  return static_cast<int16_t>(row->text(0).trimmed().toShort());
}

// The code of the one button that changed, used for a release: left 1, right 2, middle 4, any
// other 0.
int MouseButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// The bit set of the buttons held, so left and right together give 3.
int MouseButtonsCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

}  // namespace

// The header reports a 0-based section, which is passed on as the 1-based ColumnIndex that
// ListView1_ColumnClick expects. Form_Load runs last, so every control exists before it is laid
// out and filled.
FormParameters::FormParameters(ClassDravix& dx, QWidget* parent) : QWidget(parent), DX(dx) {
  setObjectName(QStringLiteral("FormParameters"));
  setWindowTitle(QStringLiteral("Parameters"));

  TreeView1 = new QTreeWidget(this);
  TreeView1->setHeaderHidden(true);
  TreeView1->setColumnCount(1);
  TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Mouse releases on the tree's rows area reach eventFilter, which treats each one as a tree
  // click.
  TreeView1->viewport()->installEventFilter(this);

  Splitter = new QFrame(this);
  // Without auto-fill the frame paints no background, and the colour set by SetSplitterColor would
  // not show.
  Splitter->setAutoFillBackground(true);
  Splitter->setCursor(Qt::SizeHorCursor);
  Splitter->installEventFilter(this);
  SetSplitterColor(ParamListRules::ColorButtonFace);

  ListView1 = new ParamListView(this);
  ListView1->setColumnCount(4);
  ListView1->setHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Name"),
                              QStringLiteral("Value"), QStringLiteral("Modified")});
  ListView1->setColumnWidth(3, Twips::ToPixelsX(kColumnWidths[3]));
  connect(ListView1->header(), &QHeaderView::sectionClicked, this,
          [this](int logical) { ListView1_ColumnClick(logical + 1); });
  // The release point is kept in twips for ListView1_DblClick, which turns it back into pixels.
  connect(ListView1, &ParamListView::MouseUp, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
            ListView1_MouseUp(MouseButtonCode(button), Twips::FromPixelsX(pos.x()),
                              Twips::FromPixelsY(pos.y()));
          });
  connect(ListView1, &ParamListView::DblClick, this, &FormParameters::ListView1_DblClick);

  Picture1 = new QWidget(this);
  CheckShowOnlyModified =
      new QCheckBox(QStringLiteral("Show Only Modified R/W Parameters"), Picture1);
  Twips::Place(CheckShowOnlyModified, 120, 0, 3015, 255);
  CheckHideLinked = new QCheckBox(QStringLiteral("Hide Linked"), Picture1);
  CheckHideLinked->setToolTip(
      QStringLiteral("Hides parameters whose value is controlled by another parameter (i.e. linked)"));
  Twips::Place(CheckHideLinked, 120, 360, 1215, 255);
  CommandClose = new QPushButton(QStringLiteral("Close"), Picture1);
  CommandClose->setToolTip(QStringLiteral("Closes the Parameters window"));
  Twips::Place(CommandClose, 5760, 0, 1095, 375);
  connect(CheckShowOnlyModified, &QCheckBox::clicked, this,
          &FormParameters::CheckShowOnlyModified_Click);
  connect(CheckHideLinked, &QCheckBox::clicked, this, &FormParameters::CheckHideLinked_Click);
  connect(CommandClose, &QPushButton::clicked, this, &FormParameters::CommandClose_Click);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  StatusPanel1 = new QLabel(StatusBar1);
  StatusBar1->addWidget(StatusPanel1, 1);

  // The in-place editors lie above the list; both stay hidden until a double-click.
  Text1 = new QLineEdit(this);
  // The editors' focus and key events go through EditorFocusEvent, where validation runs.
  Text1->installEventFilter(this);
  Text1->hide();
  Combo1 = new QComboBox(this);
  Combo1->setEditable(false);
  Combo1->installEventFilter(this);
  Combo1->hide();

  // ImageList2 holds image i at position i - 1, which the node.Image - 1 lookup in BuildTreeView
  // relies on.
  for (int i = 1; i <= NodeImages::Count; ++i) ImageList2.push_back(NodeImages::Image(i));

  TimerUpdate = new QTimer(this);
  TimerUpdate->setInterval(kIntervalMs);
  connect(TimerUpdate, &QTimer::timeout, this, &FormParameters::TimerUpdate_Timer);

  // Form_Resize widens a narrower window back to the same limit.
  setMinimumWidth(Twips::ToPixelsX(kMinWidth));
  Form_Load();
}

FormParameters::~FormParameters() = default;

// Places the three panes, sets the opening size, parks both editors and fills the tree and list
// before the timer starts, so the first tick already finds rows to update.
void FormParameters::Form_Load() {
  Twips::Place(TreeView1, kTreeLeft, kTreeTop, kTreeWidth, kTreeHeight);
  Twips::Place(Splitter, kSplitterLeft, kTreeTop, kSplitterWidth, kTreeHeight);
  Twips::Place(ListView1, kListLeft, kTreeTop, kListWidth, kTreeHeight);

  resize(width(), Twips::ToPixelsY(kLoadHeight));
  resize(Twips::ToPixelsX(kLoadWidth), height());
  for (int c = 0; c < 3; ++c) ListView1->setColumnWidth(c, Twips::ToPixelsX(kColumnWidths[c]));
  SetLeft(Combo1, kParkedLeft);
  SetLeft(Text1, kParkedLeft);
  // Hide Linked is enabled only while Show Only Modified is checked; CheckShowOnlyModified_Click
  // keeps it that way.
  CheckHideLinked->setEnabled(false);
  BuildTreeView(DX.Model());
  // The splitter goes at the tree's right edge, about 120 + 3015 = 3135 twips, and the list starts
  // 300 twips beyond the splitter's right edge.
  Twips::Place(Splitter, LeftTwips(TreeView1) + WidthTwips(TreeView1), TopTwips(TreeView1),
               kSplitterWidth, HeightTwips(TreeView1));
  SetLeft(ListView1, LeftTwips(Splitter) + WidthTwips(Splitter) + 300);
  RefreshListView();
  Form_Resize();
  TimerUpdate->start();
}

QSize FormParameters::sizeHint() const {
  return {Twips::ToPixelsX(kLoadWidth), Twips::ToPixelsY(kLoadHeight)};
}

void FormParameters::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// Lays out the controls from the window's size and the splitter's position: the tree fills up to
// the splitter, the list runs from the splitter's right edge to 260 twips short of the right side,
// and all three panes end 1600 twips above the bottom of the status bar's top.
void FormParameters::Form_Resize() {
  // As a child window of the main window the frame around it is what gets minimised.
  const auto* frame = qobject_cast<const QMdiSubWindow*>(parentWidget());
  // A minimised window, or a minimised frame around it, is left as it is.
  if (frame ? frame->isMinimized() : window()->isMinimized()) return;
  if (WidthTwips(this) < kMinWidth) {
    resize(Twips::ToPixelsX(kMinWidth), height());
    return;  // the resize runs this rule again
  }
  const double W = WidthTwips(this);
  const double H = HeightTwips(this);

  // The status bar and the strip keep to the bottom edge, full width.
  const double statusHeight = kStatusBarHeight;
  Twips::Place(StatusBar1, 0, H - statusHeight, W, statusHeight);
  Twips::Place(Picture1, 0, H - statusHeight - kStripHeight, W, kStripHeight);

  SetWidth(TreeView1, LeftTwips(Splitter) - LeftTwips(TreeView1));
  SetLeft(ListView1, LeftTwips(Splitter) + WidthTwips(Splitter));
  // At the opening size, with W = 10350 and the splitter at 3135 and 100 wide, the list is 10350 -
  // 3235 - 260 = 6855 twips wide; it never goes below 5.
  SetWidth(ListView1, std::max(5.0, std::trunc(W - LeftTwips(ListView1) - 260)));
  // H = 8420 gives 8420 - 450 - 1600 = 6370 twips for the tree, splitter and list; a shorter
  // window gives 0 rather than a negative height.
  const double listHeight = std::max(0.0, std::trunc(H - statusHeight - 1600));
  SetHeight(ListView1, listHeight);
  SetHeight(TreeView1, listHeight);
  SetHeight(Splitter, listHeight);
  // The Close button's left is measured in the strip, 1590 twips from its right edge: 8760 when W
  // is 10350.
  SetLeft(CommandClose, W - 1590);
}

// The colour goes into the splitter's Window palette role, which its auto-filled background
// paints.
void FormParameters::SetSplitterColor(uint32_t color) {
  QPalette pal = Splitter->palette();
  pal.setColor(QPalette::Window, RowColors::ToQColor(color, palette()));
  Splitter->setPalette(pal);
}

// ---- Tree ---------------------------------------------------------------------------------

void FormParameters::BuildTreeView(int16_t Model) {
  TreeView1->setRootIsDecorated(true);
  TreeView1->clear();
  // Nodes lists each parent before its children, so the parent's item is already in byKey when a
  // child is created; a node with an empty parent key becomes a top-level item.
  QHash<QString, QTreeWidgetItem*> byKey;
  for (const FunctionBlockNode& node : FunctionBlockTree::Nodes(Model)) {
    QTreeWidgetItem* item = node.Parent.isEmpty()
                                ? new QTreeWidgetItem(TreeView1)
                                : new QTreeWidgetItem(byKey.value(node.Parent));
    item->setText(0, node.Text);
    item->setData(0, Qt::UserRole, node.Key);
    // Node images count from 1 and ImageList2 from 0; at() throws for an image outside 1..Count.
    item->setIcon(0, QIcon(ImageList2.at(static_cast<size_t>(node.Image - 1))));
    byKey.insert(node.Key, item);
  }
  // The root is expanded and made current, so the next RefreshListView lists the whole model.
  QTreeWidgetItem* root = byKey.value(FunctionBlockTree::RootKey);
  root->setExpanded(true);
  TreeView1->setCurrentItem(root);
}

// Every release over the tree refreshes the list, even when the current node did not change.
void FormParameters::TreeView1_Click() { RefreshListView(); }

// ---- List ---------------------------------------------------------------------------------

void FormParameters::NewModelDefined() {
  // An entry typed for the old model must not reach a parameter of the new one.
  Text1->hide();
  Combo1->hide();
  // The tree is rebuilt before the list, because RefreshListView reads the current tree node.
  BuildTreeView(DX.Model());
  RefreshListView();
}

// The filters set which tags are shown from the tree selection and the check boxes; the loop then
// adds each shown tag in tag order.
void FormParameters::RefreshListView() {
  setWindowTitle(QStringLiteral("Dravix ") + DX.ModelTableNames(DX.Model()) +
                 QStringLiteral(" Parameters"));

  ParamListRules::GroupSelection selection;
  // The selection is the current node's key and the keys of its direct children only; with no
  // current node, it is the root.
  if (QTreeWidgetItem* node = TreeView1->currentItem()) {
    selection.Key = node->data(0, Qt::UserRole).toString();
    for (int i = 0; i < node->childCount(); ++i)
      selection.ChildKeys.push_back(node->child(i)->data(0, Qt::UserRole).toString());
  } else {
    selection.Key = FunctionBlockTree::RootKey;
  }
  ParamListRules::ApplyFilters(DX, selection, CheckShowOnlyModified->isChecked(),
                               CheckHideLinked->isChecked());

  ListView1->clear();
  for (int16_t tag = 0; tag < DX.ParamCount(); ++tag)
    if (DX.ParamShow(tag)) AddToListView(tag);
  // A column the user sorted stays sorted after a refill; until a header is clicked, the rows stay
  // in tag order.
  if (sorted_)
    ListView1->sortItems(sortKey_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The Modified column is left empty here and filled by the next timer tick. Any std::exception
// while the row is built is shown in a message box with an empty caption, and the refill goes on
// with the next tag.
void FormParameters::AddToListView(int16_t Tag) {
  try {
    auto* row = new ParamListRow(ListView1);
    row->setText(0, ParamListRules::PaddedTagText(Tag));
    row->setData(0, ParamListView::KeyRole, ParamListRules::TagKey(Tag));
    row->setText(1, DX.ParamName(Tag));
    row->setText(kValueColumn, DX.FormatRaw(DX.ParamValue(Tag), Tag));
    bool changed = false;
    // The new row is the last one and SetListItemColor counts rows from 1, so topLevelItemCount()
    // names it.
    SetListItemColor(ListView1, ListView1->topLevelItemCount(), ParamListRules::RowColor(DX, Tag),
                     changed);
  } catch (const std::exception& e) {
    Global::ShowMessage(QString::fromLocal8Bit(e.what()), Global::MbOk, QStringLiteral(""));
  }
}

// Row counts from 1, and a row that does not exist reports Changed false. The colour is stored on
// the row, so asking again for the same colour changes nothing and leaves Changed false, which
// spares the timer a repaint for unchanged rows.
void FormParameters::SetListItemColor(ParamListView* ListView, int Row, uint32_t Color,
                                      bool& Changed) {
  Changed = false;
  QTreeWidgetItem* row = ListView->topLevelItem(Row - 1);
  if (!row) return;
  const QVariant current = row->data(0, ParamListView::ColorRole);
  if (current.isValid() && current.toUInt() == Color) return;
  const QBrush brush(RowColors::ToQColor(Color, ListView->palette()));
  row->setData(0, ParamListView::ColorRole, Color);
  // Tag, Name and Value take the colour; the Modified column keeps its own.
  for (int c = 0; c < kModifiedColumn; ++c) row->setForeground(c, brush);
  Changed = true;
}

void FormParameters::CheckShowOnlyModified_Click() {
  // Unchecking only disables Hide Linked; its checked state is left as it is and is still passed
  // to the filters.
  CheckHideLinked->setEnabled(CheckShowOnlyModified->isChecked());
  RefreshListView();
}

void FormParameters::CheckHideLinked_Click() { RefreshListView(); }

void FormParameters::CommandClose_Click() { ChildWindow::Unload(this); }

// The timer is stopped during the update and restarted after it, so the 100 ms count from the end
// of one update to the start of the next.
void FormParameters::TimerUpdate_Timer() {
  TimerUpdate->stop();
  UpdateListViewValues();
  TimerUpdate->start();
}

// Refreshes the rows in place without rebuilding them, and writes each text or colour only when it
// differs from what the row shows.
void FormParameters::UpdateListViewValues() {
  const int rows = ListView1->topLevelItemCount();
  const QString total = QStringLiteral("Total: ") + QString::number(rows);
  if (StatusPanel1->text() != total) StatusPanel1->setText(total);
  if (rows == 0) return;

  // The row at the top-left of the rows area is the first visible one; the first row stands in
  // when itemAt finds none.
  QTreeWidgetItem* first = ListView1->itemAt(0, 0);
  if (!first) first = ListView1->topLevelItem(0);
  const int16_t firstTag = TagOfRow(first);
  if (firstTag != LastFirstVisibleTag) {
    // The list was scrolled, sorted or refilled: an entry in progress is dropped.
    if (Text1->isVisible()) Text1->hide();
    if (Combo1->isVisible()) Combo1->hide();
    LastFirstVisibleTag = firstTag;
  }

  bool anyColorChanged = false;
  for (int i = 0; i < rows; ++i) {
    QTreeWidgetItem* row = ListView1->topLevelItem(i);
    const int16_t tag = TagOfRow(row);
    const QString value = DX.FormatRaw(DX.ParamValue(tag), tag);
    if (row->text(kValueColumn) != value) row->setText(kValueColumn, value);
    const QString mark = ParamListRules::ModifiedMark(DX, tag);
    if (row->text(kModifiedColumn) != mark) row->setText(kModifiedColumn, mark);
    bool changed = false;
    SetListItemColor(ListView1, i + 1, ParamListRules::RowColor(DX, tag), changed);
    anyColorChanged = anyColorChanged || changed;
  }
  // One repaint of the rows area covers every row recoloured in the loop.
  if (anyColorChanged) ListView1->viewport()->update();
}

// ColumnIndex counts from 1. Clicking the column sorted last reverses the order, while another
// column keeps the current direction: clicking Value, Value, then Name sorts ascending,
// descending, then descending by name.
void FormParameters::ListView1_ColumnClick(int ColumnIndex) {
  sortKey_ = ColumnIndex - 1;
  sorted_ = true;
  if (ColumnIndex == LastSortColumn) descending_ = !descending_;
  LastSortColumn = static_cast<uint8_t>(ColumnIndex);
  const Qt::SortOrder order = descending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
  ListView1->header()->setSortIndicatorShown(true);
  ListView1->sortItems(sortKey_, order);
}

// ---- Splitter -----------------------------------------------------------------------------

void FormParameters::Splitter_MouseDown(int Button, double, double) {
  // A drag starts only while the left button alone is held.
  if (Button == kLeftButton) SplitterDragging = true;
}

// X is the pointer's position within the splitter, so the splitter's left edge jumps to the
// pointer, kept between 1000 twips and W - 1000: with W = 10350, a point at 9800 twips puts it at
// 9350. The tree and list follow only on release.
void FormParameters::Splitter_MouseMove(int Button, double X, double) {
  if (!SplitterDragging || Button != kLeftButton) return;
  SetSplitterColor(ParamListRules::ColorGray);
  const double n = std::round(LeftTwips(Splitter) + X);
  const double W = WidthTwips(this);
  if (n > W - kSplitterMargin)
    SetLeft(Splitter, W - kSplitterMargin);
  else if (n < kSplitterMargin)
    SetLeft(Splitter, kSplitterMargin);
  else
    SetLeft(Splitter, n);
}

// Ends the drag, restores the colour and lays the panes out around the splitter's new position.
void FormParameters::Splitter_MouseUp(int Button, double, double) {
  if (Button != kLeftButton) return;
  SplitterDragging = false;
  SetSplitterColor(ParamListRules::ColorButtonFace);
  Form_Resize();
}

// ---- In-place editor ----------------------------------------------------------------------

void FormParameters::ListView1_MouseUp(int, double X, double Y) {
  LastMouseX = X;
  LastMouseY = Y;
}

// A double-click outside the Value column, or with no row selected, does nothing. The tag is taken
// from the selected row, and the shown text from the row under the pointer.
void FormParameters::ListView1_DblClick() {
  // The double-click is located at the last mouse release over the list (halves to even).
  const QPoint point(static_cast<int>(std::nearbyint(LastMouseX / Twips::TwipsPerPixelX())),
                     static_cast<int>(std::nearbyint(LastMouseY / Twips::TwipsPerPixelY())));
  QTreeWidgetItem* hit = ListView1->itemAt(point);
  if (!hit || ListView1->columnAt(point.x()) != kValueColumn) return;
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* row = selected.first();
  EditIndex = TagOfRow(row);

  const EditorRules::OpenDecision open = EditorRules::DecideOpen(DX, EditIndex);
  switch (open.Kind) {
    case EditorRules::OpenKind::Refused:
      Global::ShowMessage(open.Message, Global::MbExclamation, Global::AppTitle());
      return;
    case EditorRules::OpenKind::ReadOnly:
      return;
    case EditorRules::OpenKind::TextBox:
      SourceIndex = open.SourceIndex;
      // The text box starts with the cell's shown text, which Text1_GotFocus selects in full when
      // the focus arrives.
      Text1->setText(hit->text(kValueColumn));
      PlaceOverValueCell(Text1, row, false);
      Text1->show();
      Text1->setFocus(Qt::OtherFocusReason);
      return;
    case EditorRules::OpenKind::List: {
      SourceIndex = open.SourceIndex;
      // The list's entries and range come from the edited tag's own properties, not from
      // SourceIndex.
      comboItems_ = EditorRules::LookupItems(DX, open.Props.Units, open.Props.Min, open.Props.Max);
      Combo1->clear();
      for (const EditorRules::LookupItem& item : comboItems_) Combo1->addItem(item.Text);
      // The current value's item, or none when the value has no entry in the list.
      Combo1->setCurrentIndex(EditorRules::IndexOfValue(comboItems_, DX.ParamValue(EditIndex)));
      // The combo box keeps its own height, while the text box takes the row's.
      PlaceOverValueCell(Combo1, row, true);
      Combo1->show();
      Combo1->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// The cell's left comes from the header section's position in the viewport, so a horizontal scroll
// is followed. It is mapped into the window because the editors are children of the window, not of
// the list.
void FormParameters::PlaceOverValueCell(QWidget* editor, QTreeWidgetItem* row, bool ownHeight) {
  const QRect rowRect = ListView1->visualItemRect(row);
  const int x = ListView1->header()->sectionViewportPosition(kValueColumn);
  const int w = ListView1->header()->sectionSize(kValueColumn);
  const QPoint topLeft = ListView1->viewport()->mapTo(this, QPoint(x, rowRect.top()));
  const int h = ownHeight ? editor->sizeHint().height() : rowRect.height();
  editor->setGeometry(topLeft.x(), topLeft.y(), w, h);
  editor->raise();
}

void FormParameters::Text1_GotFocus() { TextBoxFunctions::SelectAllText(Text1); }

// The Edit fields take SourceIndex's properties before any check, so they are current even when
// nothing is committed. A hidden editor commits nothing.
void FormParameters::Text1_Validate(bool& Cancel) {
  EditText = Text1->text();
  const EditorRules::EditProperties p = EditorRules::Properties(DX, SourceIndex);
  EditDecimalPlaces = p.DecimalPlaces;
  EditUnits = p.Units;
  EditMin = p.Min;
  EditMax = p.Max;
  EditSigned = p.Signed;
  if (EditText.isEmpty() || Text1->isHidden()) return;

  const EditorRules::TextCheck check =
      EditorRules::CheckText(DX, EditIndex, SourceIndex, EditText);
  switch (check.Result) {
    case EditorRules::TextCheck::Nothing:
      return;
    case EditorRules::TextCheck::Refuse:
      // A refused entry keeps the focus: Cancel makes EditorFocusEvent give the focus back to the
      // box, and the text is selected again for retyping.
      Global::ShowMessage(check.Message, check.Buttons, check.Title);
      Cancel = true;
      TextBoxFunctions::SelectAllText(Text1);
      return;
    case EditorRules::TextCheck::Commit:
      // The row shows the new value at once, formatted with SourceIndex's properties, instead of
      // waiting for the next tick.
      DX.SetParamValue(EditIndex, check.Raw);
      if (QTreeWidgetItem* row = RowOfTag(EditIndex))
        row->setText(kValueColumn, DX.FormatRaw(check.Raw, SourceIndex));
      return;
  }
}

void FormParameters::Text1_KeyDown(int KeyCode) { EditorKeyDown(Text1, KeyCode); }

void FormParameters::Text1_LostFocus() { Text1->hide(); }

// The committed value is the one stored for the picked item, and the row shows the unit's text for
// it at once.
void FormParameters::Combo1_Validate(bool&) {
  if (Combo1->isHidden()) return;
  const int index = Combo1->currentIndex();
  // Nothing picked (the value had no entry and the user chose none): nothing to commit.
  if (index < 0 || index >= static_cast<int>(comboItems_.size())) return;
  const int32_t value = comboItems_[static_cast<size_t>(index)].Value;
  DX.SetParamValue(EditIndex, value);
  if (QTreeWidgetItem* row = RowOfTag(EditIndex))
    row->setText(kValueColumn,
                 DX.ParamLookUp(DX.ParamUnits(EditIndex), static_cast<int16_t>(value)));
}

void FormParameters::Combo1_KeyDown(int KeyCode) { EditorKeyDown(Combo1, KeyCode); }

void FormParameters::Combo1_LostFocus() { Combo1->hide(); }

void FormParameters::EditorKeyDown(QWidget* editor, int KeyCode) {
  if (KeyCode == Qt::Key_Escape) {
    // Hiding the box moves the focus away, and the focus-out then finds the box hidden and commits
    // nothing, so the entry is dropped.
    editor->hide();
  } else if (KeyCode == Qt::Key_Return || KeyCode == Qt::Key_Enter) {
    // One Tab key press: the focus moves on, which validates the entry.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers the Tab at once, so the focus moves and the entry is validated before
    // this returns.
    QApplication::sendEvent(editor, &tab);
  }
}

// A linear search of the rows. A tag filtered out of the list has no row, and a commit then leaves
// the list as it is.
QTreeWidgetItem* FormParameters::RowOfTag(int16_t tag) const {
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
    if (TagOfRow(ListView1->topLevelItem(i)) == tag) return ListView1->topLevelItem(i);
  return nullptr;
}

// ---- Events -------------------------------------------------------------------------------

bool FormParameters::EditorFocusEvent(QWidget* editor, QEvent* event) {
  const bool isText = editor == Text1;
  switch (event->type()) {
    case QEvent::FocusIn:
      if (isText) Text1_GotFocus();
      // Returning false lets the editor handle its focus-in as usual.
      return false;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      if (isText)
        Text1_KeyDown(key);
      else
        Combo1_KeyDown(key);
      // Esc, Return and Enter are consumed here, so the editor itself never sees them.
      return true;
    }
    case QEvent::FocusOut: {
      // Validation runs when the focus moves to another control of this window, not when
      // the window itself loses the focus or the list's own popup opens.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
      // A focus-out during a commit, such as one caused by a refusal's message box, starts no
      // second validation.
      if (validating_) return false;
      // The box finishes its own focus-out first (which clears its selection), so that a
      // refused entry is left selected with the focus back in the box.
      static_cast<QObject*>(editor)->event(event);
      validating_ = true;
      bool cancel = false;
      if (isText)
        Text1_Validate(cancel);
      else
        Combo1_Validate(cancel);
      validating_ = false;
      if (cancel) {
        editor->setFocus(Qt::OtherFocusReason);
      } else if (isText) {
        Text1_LostFocus();
      } else {
        Combo1_LostFocus();
      }
      // The focus-out was already delivered above, so it is consumed here rather than handled
      // twice.
      return true;
    }
    default:
      return false;
  }
}

bool FormParameters::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 || watched == Combo1)
    return EditorFocusEvent(static_cast<QWidget*>(watched), event);
  // Any mouse release on the tree's rows area counts as a click; returning false lets the tree
  // handle the release too.
  if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
    TreeView1_Click();
    return false;
  }
  const QEvent::Type type = event->type();
  if (watched == Splitter && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                              type == QEvent::MouseButtonRelease)) {
    // Only a mouse event is one: the splitter sees paint, resize and other events too.
    const auto* me = static_cast<QMouseEvent*>(event);
    const double x = me->position().x() * Twips::TwipsPerPixelX();
    const double y = me->position().y() * Twips::TwipsPerPixelY();
    // A press or move reports the buttons held, and a release reports the button released, which
    // is no longer among the held ones.
    if (type == QEvent::MouseButtonPress) Splitter_MouseDown(MouseButtonsCode(me->buttons()), x, y);
    else if (type == QEvent::MouseMove) Splitter_MouseMove(MouseButtonsCode(me->buttons()), x, y);
    else Splitter_MouseUp(MouseButtonCode(me->button()), x, y);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
