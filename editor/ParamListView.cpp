#include "editor/ParamListView.h"

#include <QHeaderView>
#include <QMouseEvent>

ParamListView::ParamListView(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setItemsExpandable(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // The refresh reads the row texts back as tag numbers: the user must not edit them.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ParamListView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void ParamListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  // The list's double-click is one of the left button, as everywhere on the desktop.
  if (event->button() == Qt::LeftButton) emit DblClick();
}

bool ParamListRow::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
  return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
}
