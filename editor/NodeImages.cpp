#include "editor/NodeImages.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace NodeImages {
namespace {

const QColor kInk(0, 0, 0);
const QColor kBlue(0, 64, 192);
const QColor kGreen(0, 128, 0);
const QColor kRed(192, 0, 0);
const QColor kPanel(64, 64, 80);
const QColor kPaper(255, 255, 240);

// A signal entering (inward) or leaving a small terminal block, the block on the right.
void Terminal(QPainter& p, bool inward) {
  p.fillRect(11, 3, 4, 10, kPanel);
  p.setPen(QPen(kInk, 1));
  if (inward) {
    p.drawLine(7, 12, 10, 12);
    p.drawLine(8, 11, 10, 12);
    p.drawLine(8, 13, 10, 12);
  } else {
    p.drawLine(0, 12, 3, 12);
    p.drawLine(1, 11, 0, 12);
    p.drawLine(1, 13, 0, 12);
  }
}

void Wave(QPainter& p, int left, const QColor& c) {
  QPainterPath path;
  path.moveTo(left, 6);
  path.cubicTo(left + 2, 0, left + 3, 0, left + 5, 6);
  path.cubicTo(left + 7, 12, left + 8, 12, left + 10, 6);
  p.setPen(QPen(c, 1.5));
  p.drawPath(path);
}

void Pulse(QPainter& p, int left, const QColor& c, int period) {
  p.setPen(QPen(c, 1));
  QPolygon line;
  int x = left;
  bool high = false;
  line << QPoint(x, 8);
  while (x + period <= left + 10) {
    line << QPoint(x, high ? 2 : 8);
    x += period;
    line << QPoint(x, high ? 2 : 8);
    high = !high;
  }
  p.drawPolyline(line);
}

void Draw(QPainter& p, int index) {
  p.setRenderHint(QPainter::Antialiasing, false);
  switch (index) {
    case 1:  // the controller: a housing with a display and a lamp
      p.fillRect(1, 2, 14, 12, kPanel);
      p.fillRect(3, 4, 7, 4, QColor(120, 200, 120));
      p.fillRect(12, 4, 2, 2, QColor(0, 255, 0));
      p.fillRect(3, 10, 10, 2, QColor(160, 160, 160));
      break;
    case 2:  // analog inputs: a wave into a terminal
      Wave(p, 0, kBlue);
      Terminal(p, true);
      break;
    case 3:  // analog outputs: a wave out of a terminal, terminal on the left
      p.fillRect(1, 3, 4, 10, kPanel);
      Wave(p, 5, kRed);
      break;
    case 4:  // digital inputs: a square pulse into a terminal
      Pulse(p, 0, kBlue, 3);
      Terminal(p, true);
      break;
    case 5: {  // relay outputs: a coil and an open contact
      p.setPen(QPen(kInk, 1));
      p.drawRect(1, 4, 5, 8);
      p.drawLine(2, 6, 5, 6);
      p.drawLine(2, 8, 5, 8);
      p.drawLine(2, 10, 5, 10);
      p.drawLine(8, 12, 15, 12);
      p.drawLine(10, 12, 14, 5);
      p.fillRect(9, 11, 2, 2, kRed);
      break;
    }
    case 6:  // digital outputs: a terminal on the left and a square pulse leaving it
      p.fillRect(1, 3, 4, 10, kPanel);
      Pulse(p, 5, kRed, 3);
      break;
    case 7:  // frequency inputs: a fast pulse train
      Pulse(p, 1, kGreen, 2);
      p.setPen(QPen(kInk, 1));
      p.drawText(QRect(0, 9, 16, 7), Qt::AlignCenter, QStringLiteral("Hz"));
      break;
    case 8:  // calculators: a calculator with a display and keys
      p.fillRect(3, 1, 10, 14, kPanel);
      p.fillRect(4, 2, 8, 3, QColor(180, 220, 180));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.fillRect(4 + 3 * c, 7 + 3 * r, 2, 2, kPaper);
      break;
    case 9:  // communications: two arrows in opposite directions
      p.setPen(QPen(kBlue, 2));
      p.drawLine(1, 5, 13, 5);
      p.drawLine(10, 2, 13, 5);
      p.setPen(QPen(kGreen, 2));
      p.drawLine(3, 11, 15, 11);
      p.drawLine(3, 11, 6, 14);
      break;
    case 10:  // internal links: two chain links
      p.setPen(QPen(kInk, 2));
      p.drawEllipse(1, 5, 8, 5);
      p.drawEllipse(7, 6, 8, 5);
      break;
    case 11: {  // logic gates: an AND gate
      QPainterPath gate;
      gate.moveTo(4, 2);
      gate.lineTo(8, 2);
      gate.arcTo(QRectF(4, 2, 9, 12), 90, -180);
      gate.lineTo(4, 14);
      gate.closeSubpath();
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawPath(gate);
      p.drawLine(0, 5, 4, 5);
      p.drawLine(0, 11, 4, 11);
      p.drawLine(13, 8, 15, 8);
      break;
    }
    case 12:  // PID loop: a closed loop with an arrow head
      p.setPen(QPen(kRed, 2));
      p.drawArc(2, 2, 12, 12, 30 * 16, 300 * 16);
      p.drawLine(13, 3, 13, 7);
      p.drawLine(13, 7, 9, 7);
      break;
    case 13:  // processing order: a numbered list
      p.setPen(QPen(kInk, 1));
      for (int r = 0; r < 3; ++r) {
        p.fillRect(1, 2 + 5 * r, 3, 3, kBlue);
        p.drawLine(6, 3 + 5 * r, 14, 3 + 5 * r);
      }
      break;
    case 14:  // reference selects: a selector switch between two contacts
      p.setPen(QPen(kInk, 1));
      p.fillRect(12, 2, 3, 3, kGreen);
      p.fillRect(12, 11, 3, 3, kRed);
      p.drawLine(1, 8, 5, 8);
      p.drawLine(5, 8, 12, 3);
      p.fillRect(4, 7, 3, 3, kInk);
      break;
    case 15: {  // system: a gear
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(96, 96, 96));
      p.drawEllipse(3, 3, 10, 10);
      for (int i = 0; i < 4; ++i) {
        p.fillRect(7, 0 + 13 * (i % 2), 2, 3, QColor(96, 96, 96));
        p.fillRect(0 + 13 * (i % 2), 7, 3, 2, QColor(96, 96, 96));
      }
      p.setBrush(QColor(192, 192, 193));  // not the mask colour: the hole stays visible
      p.drawEllipse(6, 6, 4, 4);
      break;
    }
    case 16:  // auxiliary: a plus in a circle
      p.setPen(QPen(kBlue, 1));
      p.setBrush(kPaper);
      p.drawEllipse(1, 1, 13, 13);
      p.fillRect(7, 4, 2, 8, kBlue);
      p.fillRect(4, 7, 8, 2, kBlue);
      break;
    case 17:  // accel/decel: a speed ramp up, a plateau and a ramp down
      p.setPen(QPen(kGreen, 2));
      p.drawLine(1, 13, 5, 4);
      p.drawLine(5, 4, 10, 4);
      p.drawLine(10, 4, 14, 13);
      break;
    case 18:  // start/stop logic: a start triangle and a stop square
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(7, 8), QPoint(1, 13)}));
      p.fillRect(9, 4, 6, 8, kRed);
      break;
    default: break;
  }
}

}  // namespace

QPixmap Image(int index) {
  if (index < 1 || index > Count) return QPixmap();
  QImage image(Size, Size, QImage::Format_RGB32);
  image.fill(QColor::fromRgb(MaskColor));
  {
    QPainter p(&image);
    QFont f = p.font();
    f.setPixelSize(6);
    p.setFont(f);
    Draw(p, index);
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setMask(pixmap.createMaskFromColor(QColor::fromRgb(MaskColor), Qt::MaskInColor));
  return pixmap;
}

}  // namespace NodeImages
