/*
 * Builds each toolbar icon by painting shapes onto a transparent 32 by 32 pixmap. Icon creates and
 * clears the pixmap, turns on antialiasing and passes the painter to Draw, which picks the picture
 * by comparing the key with fixed texts. The plug and disk shapes come from shared helpers that
 * only their colours or gap vary. An unmatched key paints nothing, leaving the pixmap transparent.
 * Coordinates are fixed pixels, so changing kSize does not scale the drawings.
 */
#include "mainwindow/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ToolbarIcons {
namespace {

constexpr int kSize = 32;

// Connected gives gap 0 and a green dot; otherwise gap 6 pulls the wires' right ends back from x
// 16 to 13 and moves the right box from x 19 to 22, with a red dot.
void DrawPlug(QPainter& p, bool connected) {
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(200, 200, 200));
  const int gap = connected ? 0 : 6;
  p.drawRect(3, 11, 10, 10);
  p.drawLine(13, 14, 16 - gap / 2, 14);
  p.drawLine(13, 18, 16 - gap / 2, 18);
  p.drawRect(19 + gap / 2, 11, 10, 10);
  p.setBrush(connected ? QColor(0, 170, 0) : QColor(200, 0, 0));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(16, 27), 4, 4);
}

// The slanted edge from (20,3) to (26,9) cuts the top-right corner; callers draw the page's
// contents over it afterwards.
void DrawDocument(QPainter& p) {
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(Qt::white);
  QPainterPath page;
  page.moveTo(7, 3);
  page.lineTo(20, 3);
  page.lineTo(26, 9);
  page.lineTo(26, 29);
  page.lineTo(7, 29);
  page.closeSubpath();
  p.drawPath(page);
}

// The pen and brush stay as the last step left them, so the caller sets its own before drawing
// more.
void DrawDisk(QPainter& p, const QColor& body) {
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(body);
  p.drawRoundedRect(4, 4, 24, 24, 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(9, 4, 14, 9);
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(10, 19, 12, 9);
}

void Draw(QPainter& p, const QString& key) {
  if (key == QLatin1String("Online")) {
    DrawPlug(p, true);
  } else if (key == QLatin1String("Offline")) {
    DrawPlug(p, false);
  } else if (key == QLatin1String("Parameters")) {
    DrawDocument(p);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    // The loop draws three lines, at y 10, 15 and 20, since 25 passes 24.
    for (int y = 10; y <= 24; y += 5) p.drawLine(10, y, 23, y);
  } else if (key == QLatin1String("Open File")) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(230, 190, 60));
    p.drawRect(3, 10, 22, 17);
    p.setBrush(QColor(250, 215, 100));
    // The open flap is a slanted quadrilateral drawn over the folder's back.
    QPolygonF flap({QPointF(7, 14), QPointF(29, 14), QPointF(25, 27), QPointF(3, 27)});
    p.drawPolygon(flap);
  } else if (key == QLatin1String("Save File")) {
    DrawDisk(p, QColor(40, 80, 200));
  } else if (key == QLatin1String("Save DX")) {
    DrawDisk(p, QColor(200, 60, 40));
  } else if (key == QLatin1String("Exit")) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(150, 100, 50));
    p.drawRect(8, 3, 16, 26);
    p.setBrush(Qt::yellow);
    p.drawEllipse(QPoint(20, 17), 2, 2);
  }
}

}  // namespace

QIcon Icon(const QString& key) {
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  Draw(painter, key);
  // Painting is ended before QIcon takes the pixmap, so the icon gets the finished picture.
  painter.end();
  return QIcon(picture);
}

}  // namespace ToolbarIcons
