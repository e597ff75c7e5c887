#pragma once
// The parameter list control: a report-view list (rows of cells under column headers) that
// reports mouse releases and left-button double-clicks after its own handling, so the window
// sees the row the click selected, and whose rows sort by the texts of the sort column.
#include <QTreeWidget>

#include <cstdint>

class ParamListView : public QTreeWidget {
  Q_OBJECT
 public:
  // Data roles of column 0: the row's key and the colour the row was last given.
  static constexpr int KeyRole = Qt::UserRole;
  static constexpr int ColorRole = Qt::UserRole + 1;

  explicit ParamListView(QWidget* parent = nullptr);

 signals:
  // pos in the viewport's pixels.
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void DblClick();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// One row: sorted by the text of the sort column, without regard to case, so padded tag
// texts order by tag and values order as text.
class ParamListRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override;
};
