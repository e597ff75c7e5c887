#include "checkout/CheckoutPictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

#include "platform/LayoutFonts.h"

namespace CheckoutPictures {
namespace {

const QColor kFace(192, 192, 192);  // the panel the devices sit in
const QColor kSteelLight(236, 236, 240);
const QColor kSteelDark(96, 96, 104);

QImage Canvas(QSize size) {
  // 24 bits per pixel, as the image list holds its pictures.
  QImage image(size, QImage::Format_RGB888);
  image.fill(kFace);
  return image;
}

// A hexagonal mounting nut with a bright edge to the upper left.
void Nut(QPainter& p, QPointF centre, double radius) {
  QPolygonF hexagon;
  for (int i = 0; i < 6; ++i) {
    const double a = M_PI / 6 + i * M_PI / 3;
    hexagon << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
  }
  QLinearGradient steel(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
  steel.setColorAt(0, kSteelLight);
  steel.setColorAt(1, kSteelDark);
  p.setPen(QPen(QColor(64, 64, 64), 2));
  p.setBrush(steel);
  p.drawPolygon(hexagon);
}

// A round metal bezel: light to the upper left, dark to the lower right.
void Bezel(QPainter& p, QPointF centre, double radius) {
  QLinearGradient ring(centre - QPointF(radius, radius), centre + QPointF(radius, radius));
  ring.setColorAt(0, kSteelLight);
  ring.setColorAt(0.5, QColor(170, 170, 176));
  ring.setColorAt(1, kSteelDark);
  p.setPen(QPen(QColor(48, 48, 48), 2));
  p.setBrush(ring);
  p.drawEllipse(centre, radius, radius);
}

QImage Lamp(bool lit) {
  QImage image = Canvas(LampSize);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(135, 135);

  // A soft shadow under the lamp on the panel.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 150, 150));
  p.drawEllipse(QPointF(centre.x() + 6, centre.y() + 12), 128, 128);

  Nut(p, centre, 130);
  Bezel(p, centre, 108);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(24, 24, 24));
  p.drawEllipse(centre, 88, 88);

  // The lens: a dark red dome when unlit, a glowing one when lit.
  QRadialGradient lens(centre - QPointF(20, 20), 100);
  if (lit) {
    lens.setColorAt(0, QColor(255, 244, 220));
    lens.setColorAt(0.35, QColor(255, 96, 48));
    lens.setColorAt(0.8, QColor(220, 20, 10));
    lens.setColorAt(1, QColor(150, 0, 0));
  } else {
    lens.setColorAt(0, QColor(130, 40, 40));
    lens.setColorAt(0.6, QColor(80, 10, 10));
    lens.setColorAt(1, QColor(40, 0, 0));
  }
  p.setBrush(lens);
  p.drawEllipse(centre, 80, 80);

  // Ribs moulded into the lens.
  p.setPen(QPen(lit ? QColor(255, 160, 120, 120) : QColor(20, 0, 0, 140), 2));
  for (int x = -60; x <= 60; x += 20) {
    const double h = std::sqrt(80.0 * 80.0 - double(x) * x) - 6;
    p.drawLine(QPointF(centre.x() + x, centre.y() - h), QPointF(centre.x() + x, centre.y() + h));
  }

  // The reflection of the room on the dome.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, lit ? 150 : 90));
  p.drawEllipse(QPointF(centre.x() - 30, centre.y() - 36), 26, 16);
  return image;
}

QImage Switch(bool on) {
  QImage image = Canvas(SwitchSize);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(141.5, 160);

  // The legend plate's two positions; the one the switch is at stands out.
  // The legend is part of the image, so its size is in the image's pixels.
  QFont font = LayoutFonts::Named(QStringLiteral("Arial"), 22.5, true);
  font.setPixelSize(30);
  p.setFont(font);
  p.setPen(on ? QColor(110, 110, 110) : QColor(160, 0, 0));
  p.drawText(QRectF(10, 8, 110, 40), Qt::AlignCenter, QStringLiteral("OFF"));
  p.setPen(on ? QColor(0, 120, 0) : QColor(110, 110, 110));
  p.drawText(QRectF(163, 8, 110, 40), Qt::AlignCenter, QStringLiteral("ON"));

  Bezel(p, centre, 112);
  p.setPen(Qt::NoPen);
  QRadialGradient body(centre - QPointF(25, 25), 110);
  body.setColorAt(0, QColor(80, 80, 84));
  body.setColorAt(1, QColor(16, 16, 18));
  p.setBrush(body);
  p.drawEllipse(centre, 92, 92);

  // The knob's grip bar, turned to the upper left (off) or the upper right (on).
  p.save();
  p.translate(centre);
  p.rotate(on ? 45 : -45);
  QLinearGradient grip(QPointF(-22, 0), QPointF(22, 0));
  grip.setColorAt(0, QColor(70, 70, 74));
  grip.setColorAt(0.5, QColor(30, 30, 32));
  grip.setColorAt(1, QColor(8, 8, 8));
  p.setPen(QPen(QColor(0, 0, 0), 2));
  p.setBrush(grip);
  p.drawRoundedRect(QRectF(-22, -84, 44, 168), 16, 16);
  // The pointer on the grip, towards the position the switch is at.
  p.setPen(QPen(on ? QColor(255, 255, 255) : QColor(235, 235, 235), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(0, -72), QPointF(0, -30));
  p.restore();
  return image;
}

}  // namespace

QPixmap Image(int index) {
  switch (index) {
    case 1: return QPixmap::fromImage(Lamp(false));
    case 2: return QPixmap::fromImage(Lamp(true));
    case 3: return QPixmap::fromImage(Switch(false));
    case 4: return QPixmap::fromImage(Switch(true));
    default: return QPixmap();
  }
}

std::vector<QPixmap> ImageList() {
  std::vector<QPixmap> list;
  for (int i = 1; i <= Count; ++i) list.push_back(Image(i));
  return list;
}

}  // namespace CheckoutPictures
