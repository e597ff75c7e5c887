#include "checkout/PictureBox.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::SetPicture(int index, const QPixmap& picture) {
  if (index == index_) return;
  index_ = index;
  picture_ = picture;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPixmap& stretched = stretched_[index_];
  const QSize size = this->size() * devicePixelRatioF();
  if (stretched.size() != size) {
    stretched = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    stretched.setDevicePixelRatio(devicePixelRatioF());
  }
  QPainter p(this);
  p.drawPixmap(0, 0, stretched);
  // A disabled control shows its picture greyed, as the other disabled controls are.
  if (!isEnabled()) p.fillRect(rect(), QColor(240, 240, 240, 150));
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  stretched_.clear();
  QWidget::resizeEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a press and release of the left button over the control, as on a button.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      isEnabled())
    emit Clicked();
  QWidget::mouseReleaseEvent(event);
}
