// The main window's toolbar images, drawn in code: 24 x 24 pixels, one for each button.
#include "workspace/toolicons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kestrel {

// Ten toolbar images of our own drawing, 24 x 24 pixels, by button number.
QIcon ToolIcon(int number) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0, 0, 160), red(200, 0, 0), green(0, 130, 0);
  QPen pen(ink, 1.6);
  p.setPen(pen);
  switch (number) {
    case 1: {  // Import: an open folder with an arrow into it
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(3, 9, 16, 11);
      p.drawLine(3, 9, 7, 6);
      p.drawLine(7, 6, 11, 6);
      p.setPen(QPen(red, 2));
      p.drawLine(20, 2, 13, 13);
      p.drawLine(13, 13, 13, 9);
      p.drawLine(13, 13, 17, 12);
      break;
    }
    case 2: {  // Editor: a page with lines of text
      p.setBrush(Qt::white);
      p.drawRect(5, 2, 14, 20);
      for (int y = 6; y <= 18; y += 3) p.drawLine(8, y, 16, y);
      break;
    }
    case 3: {  // Zoom: a magnifying glass
      p.setBrush(QColor(220, 235, 255));
      p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
      p.setPen(QPen(ink, 3));
      p.drawLine(15, 15, 21, 21);
      break;
    }
    case 4: {  // Smooth: a noisy trace and a smooth one
      QPainterPath noisy, smooth;
      noisy.moveTo(2, 14);
      for (int x = 4; x <= 22; x += 2) noisy.lineTo(x, 14 + ((x / 2) % 2 ? -4 : 4));
      smooth.moveTo(2, 14);
      smooth.cubicTo(8, 8, 16, 20, 22, 14);
      p.setPen(QPen(Qt::gray, 1));
      p.drawPath(noisy);
      p.setPen(QPen(ink, 2));
      p.drawPath(smooth);
      break;
    }
    case 5: {  // Background: a peak over a sloping base line
      QPainterPath curve;
      curve.moveTo(2, 18);
      curve.lineTo(9, 16);
      curve.lineTo(12, 4);
      curve.lineTo(15, 14);
      curve.lineTo(22, 12);
      p.drawPath(curve);
      p.setPen(QPen(red, 1.6, Qt::DashLine));
      p.drawLine(2, 19, 22, 13);
      break;
    }
    case 6: {  // Alpha2: a doublet, the smaller line in red
      QPainterPath a1, a2;
      a1.moveTo(2, 21);
      a1.lineTo(8, 21);
      a1.lineTo(11, 3);
      a1.lineTo(14, 21);
      a1.lineTo(22, 21);
      p.drawPath(a1);
      a2.moveTo(12, 21);
      a2.lineTo(15, 12);
      a2.lineTo(18, 21);
      p.setPen(QPen(red, 1.6));
      p.drawPath(a2);
      break;
    }
    case 7: {  // Peak: a peak with a tick mark above it
      QPainterPath peak;
      peak.moveTo(2, 21);
      peak.cubicTo(9, 21, 10, 7, 12, 7);
      peak.cubicTo(14, 7, 15, 21, 22, 21);
      p.drawPath(peak);
      p.setPen(QPen(green, 2));
      p.drawLine(12, 1, 12, 5);
      break;
    }
    case 8: {  // Text: the letters abc
      QFont f(QStringLiteral("Times New Roman"));
      f.setPixelSize(13);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("abc"));
      break;
    }
    case 9: {  // Show x,y: cross hairs
      p.drawLine(12, 2, 12, 22);
      p.drawLine(2, 12, 22, 12);
      p.setPen(QPen(red, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 5, 5);
      break;
    }
    default: {  // Help: a question mark in a circle
      p.setBrush(QColor(255, 255, 200));
      p.drawEllipse(QPointF(12, 12), 10, 10);
      QFont f(QStringLiteral("Times New Roman"));
      f.setPixelSize(16);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
  }
  p.end();
  return QIcon(pm);
}

}  // namespace kestrel
