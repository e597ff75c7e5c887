#pragma once
// An image control of the checkout windows: shows one picture of the window's image list
// stretched to its own size, and reports a left-button click.
#include <QPixmap>
#include <QWidget>

#include <map>

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Shows picture `index` of the image list; repaints only when the picture changes.
  void SetPicture(int index, const QPixmap& picture);
  // The index of the picture shown (0 before the first).
  int Picture() const { return index_; }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int index_ = 0;
  QPixmap picture_;
  // Each picture stretched to the control's size once, as a lamp or switch flips back and
  // forth between two pictures.
  std::map<int, QPixmap> stretched_;
};
