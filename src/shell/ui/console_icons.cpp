/*
 * Draws every console picture at run time with QPainter instead of loading image files. Each
 * Picture pairs a Glyph with a tile colour. Draw paints a shaded rounded tile and hands the inset
 * area to DrawGlyph, which strokes the glyph in white from coordinates given as fractions of that
 * area, so one description scales to any size. Icon renders a Picture at four sizes into one
 * QIcon. The public functions take the Picture from the navigation table, the tool bar table or a
 * fixed choice, and SplashPixmap reuses Draw for its emblem.
 */
#include "shell/ui/console_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "shell/version_check.h"

namespace corvanta {

namespace {

// The shapes the pictures are made of, drawn in white on a coloured tile.
enum class Glyph {
  Folder,
  Shield,
  Cross,
  People,
  Globe,
  Gear,
  Bars,
  Funnel,
  Server,
  Envelope,
  Lock,
  Document,
  Tray,
  Clock,
  Person,
  Bubble,
  Calendar,
  Star,
  Plug,
  Disk,
  Key,
  Eye,
  Link,
  Arrows,
  Asterisk,
  Plus,
  Bell,
  Terminal,
  List,
  Book,
  Route,
  Download,
  Question,
  Unplug,
  Scales
};

// colour is read with QColor::fromRgba, so its top byte is alpha; every table entry uses 0xff
// there, which makes the tile opaque.
struct Picture {
  Glyph glyph;
  QRgb colour;
  bool badge_plus = false;  // a small "+" in the corner: "new ..."
};

// Navigation image list.
constexpr Picture kNavigation[kNavigationImageCount] = {
    {Glyph::Folder, 0xff7a8699},    // 0 group of pages
    {Glyph::Shield, 0xffd08a1e},    // 1 anti-spam
    {Glyph::Cross, 0xffc0392b},     // 2 anti-virus
    {Glyph::People, 0xff2f7dc0},    // 3 accounts
    {Glyph::Globe, 0xff1f8f7a},     // 4 domains, global settings
    {Glyph::Gear, 0xff5d6d7e},      // 5 services, system
    {Glyph::Bars, 0xff8e44ad},      // 6 status
    {Glyph::Funnel, 0xffb9770e},    // 7 content filtering
    {Glyph::Server, 0xff34495e},    // 8 server
    {Glyph::Envelope, 0xff2874a6},  // 9 SMTP, mail service
    {Glyph::Lock, 0xff9a7d0a},      // 10 security
    {Glyph::Document, 0xff707b7c},  // 11 logs, logging
    {Glyph::Tray, 0xff1a5276},      // 12 message queue
    {Glyph::Globe, 0xff117a65},     // 13 web service
    {Glyph::Download, 0xff6c3483},  // 14 FTP service
    {Glyph::Clock, 0xff2e86c1},     // 15 task schedule, time servers
    {Glyph::People, 0xff148f77},    // 16 user groups
    {Glyph::Bubble, 0xff16a085},    // 17 instant messaging
    {Glyph::Calendar, 0xffca6f1e},  // 18 groupware
    {Glyph::Star, 0xffd4ac0d},      // 19 wizards
    {Glyph::Plug, 0xff5b2c6f},      // 20 internet connection
    {Glyph::Disk, 0xff4d5656},      // 21 storage
    {Glyph::Key, 0xffa04000},       // 22 certificates, SSL tunnels
    {Glyph::Eye, 0xff1b4f72},       // 23 watchdog
    {Glyph::Link, 0xff2471a3},      // 24 web address
    {Glyph::Arrows, 0xff0e6655},    // 25 ETRN/ATRN
    {Glyph::Asterisk, 0xff7d3c98},  // 26 patterns
    {Glyph::Download, 0xff515a5a},  // 27 backup
    {Glyph::Scales, 0xff935116},    // 28 policies
    {Glyph::Person, 0xff884ea0},    // 29 sessions, user statistics
};

// Tool bar image list, addressed by the built-in tool bar definition.
constexpr Picture kToolbar[kToolbarImageCount] = {
    {Glyph::Globe, 0xff1f8f7a, true},     // 0 new domain
    {Glyph::Folder, 0xff7a8699},          // 1
    {Glyph::Person, 0xff2f7dc0, true},    // 2 new user
    {Glyph::Bell, 0xffca6f1e, true},      // 3 new notification
    {Glyph::Terminal, 0xff34495e, true},  // 4 new executable
    {Glyph::Route, 0xff0e6655, true},     // 5 new static route
    {Glyph::Envelope, 0xff2874a6, true},  // 6 new mailing list
    {Glyph::Download, 0xff6c3483, true},  // 7 new remote account
    {Glyph::Document, 0xff707b7c},        // 8
    {Glyph::Gear, 0xff5d6d7e},            // 9
    {Glyph::Bars, 0xff8e44ad},            // 10
    {Glyph::Lock, 0xff9a7d0a},            // 11
    {Glyph::List, 0xff148f77, true},      // 12 new list server
    {Glyph::Book, 0xffa04000, true},      // 13 new catalog
};

// Strokes the glyph inside r. Every coordinate below is a fraction of r's width or height, so
// (0.5, 0.5) is the centre at any size. It sets its own white pen and empty brush on each call, so
// the tile's gradient brush never fills a glyph's closed shapes, and the badge's Plus is white
// even though Draw had switched the pen off.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& r) {
  const qreal w = r.width(), h = r.height(), x = r.left(), y = r.top();
  // pt and rect turn fractions into painter coordinates: in an area 20 wide starting at x 2,
  // pt(0.25, ...) lands at x 7.
  auto pt = [&](qreal fx, qreal fy) { return QPointF(x + fx * w, y + fy * h); };
  auto rect = [&](qreal fx, qreal fy, qreal fw, qreal fh) {
    return QRectF(x + fx * w, y + fy * h, fw * w, fh * h);
  };
  // The line width is 9% of the area's width, never below 1.2 pixels. The 16-pixel icon's
  // 12.44-wide area gives 1.12, so the floor of 1.2 applies. The 48-pixel icon's 39.32-wide area
  // gives about 3.54. The 5.04-wide badge area also falls back to 1.2.
  QPen pen(Qt::white, qMax<qreal>(1.2, w * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case Glyph::Folder: {
      QPolygonF f;
      f << pt(0.1, 0.25) << pt(0.4, 0.25) << pt(0.5, 0.35) << pt(0.9, 0.35) << pt(0.9, 0.8)
        << pt(0.1, 0.8);
      p.drawPolygon(f);
      break;
    }
    case Glyph::Shield: {
      QPainterPath s;
      s.moveTo(pt(0.5, 0.1));
      s.lineTo(pt(0.85, 0.25));
      s.quadTo(pt(0.85, 0.75), pt(0.5, 0.92));
      s.quadTo(pt(0.15, 0.75), pt(0.15, 0.25));
      s.closeSubpath();
      p.drawPath(s);
      p.drawLine(pt(0.5, 0.3), pt(0.5, 0.7));
      break;
    }
    case Glyph::Cross:
      p.drawEllipse(rect(0.15, 0.15, 0.7, 0.7));
      p.drawLine(pt(0.35, 0.35), pt(0.65, 0.65));
      p.drawLine(pt(0.65, 0.35), pt(0.35, 0.65));
      break;
    case Glyph::People:
      p.drawEllipse(rect(0.18, 0.18, 0.24, 0.24));
      // Qt arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock, so
      // 0 to 180*16 is the top half of the ellipse: the shoulders under each head.
      p.drawArc(rect(0.08, 0.5, 0.44, 0.5), 0, 180 * 16);
      p.drawEllipse(rect(0.56, 0.24, 0.22, 0.22));
      p.drawArc(rect(0.48, 0.54, 0.4, 0.44), 0, 180 * 16);
      break;
    case Glyph::Person:
      p.drawEllipse(rect(0.36, 0.15, 0.28, 0.28));
      p.drawArc(rect(0.2, 0.5, 0.6, 0.6), 0, 180 * 16);
      break;
    case Glyph::Globe:
      p.drawEllipse(rect(0.15, 0.15, 0.7, 0.7));
      p.drawEllipse(rect(0.35, 0.15, 0.3, 0.7));
      p.drawLine(pt(0.15, 0.5), pt(0.85, 0.5));
      break;
    case Glyph::Gear:
      p.drawEllipse(rect(0.3, 0.3, 0.4, 0.4));
      for (int i = 0; i < 8; ++i) {
        p.save();
        // Each tooth is drawn straight up in a frame rotated about the centre, 45 degrees apart,
        // from 0.2h to 0.36h out. save/restore keeps the rotations from adding up across
        // iterations.
        p.translate(pt(0.5, 0.5));
        p.rotate(45.0 * i);
        p.drawLine(QPointF(0, -0.2 * h), QPointF(0, -0.36 * h));
        p.restore();
      }
      break;
    case Glyph::Bars:
      p.drawLine(pt(0.25, 0.8), pt(0.25, 0.55));
      p.drawLine(pt(0.45, 0.8), pt(0.45, 0.3));
      p.drawLine(pt(0.65, 0.8), pt(0.65, 0.45));
      p.drawLine(pt(0.82, 0.8), pt(0.82, 0.2));
      break;
    case Glyph::Funnel: {
      QPolygonF f;
      f << pt(0.15, 0.2) << pt(0.85, 0.2) << pt(0.58, 0.52) << pt(0.58, 0.82) << pt(0.42, 0.72)
        << pt(0.42, 0.52);
      p.drawPolygon(f);
      break;
    }
    case Glyph::Server:
      p.drawRect(rect(0.22, 0.12, 0.56, 0.76));
      p.drawLine(pt(0.32, 0.32), pt(0.68, 0.32));
      p.drawLine(pt(0.32, 0.5), pt(0.68, 0.5));
      // A point takes the pen's width and round cap, so it shows as a dot.
      p.drawPoint(pt(0.5, 0.72));
      break;
    case Glyph::Envelope:
      p.drawRect(rect(0.12, 0.25, 0.76, 0.5));
      p.drawPolyline(QPolygonF() << pt(0.12, 0.25) << pt(0.5, 0.55) << pt(0.88, 0.25));
      break;
    case Glyph::Lock:
      p.drawRect(rect(0.22, 0.45, 0.56, 0.42));
      p.drawArc(rect(0.32, 0.15, 0.36, 0.5), 0, 180 * 16);
      break;
    case Glyph::Document:
      p.drawRect(rect(0.25, 0.12, 0.5, 0.76));
      for (qreal fy : {0.32, 0.48, 0.64}) p.drawLine(pt(0.35, fy), pt(0.65, fy));
      break;
    case Glyph::Tray:
      p.drawPolyline(QPolygonF() << pt(0.12, 0.5) << pt(0.35, 0.5) << pt(0.42, 0.65)
                                 << pt(0.58, 0.65) << pt(0.65, 0.5) << pt(0.88, 0.5));
      p.drawRect(rect(0.12, 0.5, 0.76, 0.32));
      p.drawLine(pt(0.5, 0.12), pt(0.5, 0.42));
      p.drawPolyline(QPolygonF() << pt(0.38, 0.3) << pt(0.5, 0.42) << pt(0.62, 0.3));
      break;
    case Glyph::Clock:
      p.drawEllipse(rect(0.15, 0.15, 0.7, 0.7));
      p.drawPolyline(QPolygonF() << pt(0.5, 0.28) << pt(0.5, 0.5) << pt(0.66, 0.6));
      break;
    case Glyph::Bubble: {
      QPainterPath b;
      b.addRoundedRect(rect(0.12, 0.18, 0.76, 0.48), w * 0.12, h * 0.12);
      p.drawPath(b);
      p.drawPolyline(QPolygonF() << pt(0.3, 0.66) << pt(0.25, 0.85) << pt(0.48, 0.66));
      break;
    }
    case Glyph::Calendar:
      p.drawRect(rect(0.15, 0.22, 0.7, 0.62));
      p.drawLine(pt(0.15, 0.4), pt(0.85, 0.4));
      p.drawLine(pt(0.35, 0.12), pt(0.35, 0.3));
      p.drawLine(pt(0.65, 0.12), pt(0.65, 0.3));
      break;
    case Glyph::Star: {
      QPolygonF s;
      for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? 0.4 : 0.17;
        // The ten vertices alternate between an outer radius of 0.4 and an inner radius of 0.17,
        // 36 degrees apart, starting at -90 degrees. That is straight up because y grows downward:
        // i = 0 gives (0.5, 0.13), the top tip. The centre at y 0.53 sets the star slightly low.
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        s << pt(0.5 + radius * std::cos(angle), 0.53 + radius * std::sin(angle));
      }
      p.drawPolygon(s);
      break;
    }
    case Glyph::Plug:
    // Unplug is the Plug drawing with an added diagonal stroke across it.
    case Glyph::Unplug:
      p.drawRect(rect(0.3, 0.35, 0.4, 0.3));
      p.drawLine(pt(0.4, 0.15), pt(0.4, 0.35));
      p.drawLine(pt(0.6, 0.15), pt(0.6, 0.35));
      p.drawLine(pt(0.5, 0.65), pt(0.5, 0.88));
      if (glyph == Glyph::Unplug) p.drawLine(pt(0.15, 0.85), pt(0.85, 0.15));
      break;
    case Glyph::Disk:
      p.drawEllipse(rect(0.2, 0.12, 0.6, 0.22));
      p.drawLine(pt(0.2, 0.23), pt(0.2, 0.77));
      p.drawLine(pt(0.8, 0.23), pt(0.8, 0.77));
      // A start and a span of 180*16 draw the lower half: the cylinder's curved bottom edge
      // between the two side lines.
      p.drawArc(rect(0.2, 0.66, 0.6, 0.22), 180 * 16, 180 * 16);
      break;
    case Glyph::Key:
      p.drawEllipse(rect(0.12, 0.3, 0.34, 0.34));
      p.drawLine(pt(0.46, 0.47), pt(0.88, 0.47));
      p.drawLine(pt(0.75, 0.47), pt(0.75, 0.65));
      p.drawLine(pt(0.86, 0.47), pt(0.86, 0.6));
      break;
    case Glyph::Eye: {
      QPainterPath e;
      e.moveTo(pt(0.1, 0.5));
      e.quadTo(pt(0.5, 0.1), pt(0.9, 0.5));
      e.quadTo(pt(0.5, 0.9), pt(0.1, 0.5));
      p.drawPath(e);
      p.drawEllipse(rect(0.4, 0.4, 0.2, 0.2));
      break;
    }
    case Glyph::Link:
      p.drawRoundedRect(rect(0.1, 0.38, 0.45, 0.24), w * 0.12, h * 0.12);
      p.drawRoundedRect(rect(0.45, 0.38, 0.45, 0.24), w * 0.12, h * 0.12);
      break;
    case Glyph::Arrows:
      p.drawLine(pt(0.15, 0.35), pt(0.8, 0.35));
      p.drawPolyline(QPolygonF() << pt(0.65, 0.22) << pt(0.8, 0.35) << pt(0.65, 0.48));
      p.drawLine(pt(0.85, 0.65), pt(0.2, 0.65));
      p.drawPolyline(QPolygonF() << pt(0.35, 0.52) << pt(0.2, 0.65) << pt(0.35, 0.78));
      break;
    case Glyph::Asterisk:
      for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(pt(0.5, 0.5));
        p.rotate(60.0 * i);
        p.drawLine(QPointF(0, -0.32 * h), QPointF(0, 0.32 * h));
        p.restore();
      }
      break;
    case Glyph::Plus:
      p.drawLine(pt(0.5, 0.2), pt(0.5, 0.8));
      p.drawLine(pt(0.2, 0.5), pt(0.8, 0.5));
      break;
    case Glyph::Bell: {
      QPainterPath b;
      b.moveTo(pt(0.2, 0.72));
      b.quadTo(pt(0.3, 0.62), pt(0.3, 0.42));
      b.quadTo(pt(0.5, 0.1), pt(0.7, 0.42));
      b.quadTo(pt(0.7, 0.62), pt(0.8, 0.72));
      b.closeSubpath();
      p.drawPath(b);
      p.drawPoint(pt(0.5, 0.84));
      break;
    }
    case Glyph::Terminal:
      p.drawRect(rect(0.12, 0.2, 0.76, 0.6));
      p.drawPolyline(QPolygonF() << pt(0.25, 0.38) << pt(0.38, 0.5) << pt(0.25, 0.62));
      p.drawLine(pt(0.45, 0.64), pt(0.65, 0.64));
      break;
    case Glyph::List:
      for (qreal fy : {0.3, 0.5, 0.7}) {
        p.drawPoint(pt(0.22, fy));
        p.drawLine(pt(0.35, fy), pt(0.82, fy));
      }
      break;
    case Glyph::Book:
      p.drawRect(rect(0.22, 0.15, 0.56, 0.7));
      p.drawLine(pt(0.32, 0.15), pt(0.32, 0.85));
      p.drawLine(pt(0.42, 0.35), pt(0.68, 0.35));
      break;
    case Glyph::Route:
      p.drawEllipse(rect(0.12, 0.62, 0.18, 0.18));
      p.drawEllipse(rect(0.7, 0.2, 0.18, 0.18));
      p.drawPolyline(QPolygonF() << pt(0.3, 0.71) << pt(0.55, 0.71) << pt(0.55, 0.29)
                                 << pt(0.7, 0.29));
      break;
    case Glyph::Download:
      p.drawLine(pt(0.5, 0.12), pt(0.5, 0.6));
      p.drawPolyline(QPolygonF() << pt(0.32, 0.42) << pt(0.5, 0.6) << pt(0.68, 0.42));
      p.drawPolyline(QPolygonF() << pt(0.15, 0.62) << pt(0.15, 0.85) << pt(0.85, 0.85)
                                 << pt(0.85, 0.62));
      break;
    case Glyph::Question:
      // Starting at six o'clock (-90 degrees) and sweeping 270 degrees anticlockwise covers the
      // bottom, right, top and left, leaving the lower-left quarter open. The stem then continues
      // down from the arc's start at (0.5, 0.5).
      p.drawArc(rect(0.3, 0.14, 0.4, 0.36), -90 * 16, 270 * 16);
      p.drawLine(pt(0.5, 0.5), pt(0.5, 0.64));
      p.drawPoint(pt(0.5, 0.82));
      break;
    case Glyph::Scales:
      p.drawLine(pt(0.5, 0.15), pt(0.5, 0.85));
      p.drawLine(pt(0.3, 0.85), pt(0.7, 0.85));
      p.drawLine(pt(0.15, 0.28), pt(0.85, 0.28));
      p.drawArc(rect(0.08, 0.35, 0.26, 0.2), 180 * 16, 180 * 16);
      p.drawArc(rect(0.66, 0.35, 0.26, 0.2), 180 * 16, 180 * 16);
      break;
  }
}

// Returns a size-by-size pixmap that stays transparent outside the rounded tile.
QPixmap Draw(const Picture& picture, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The tile is inset by half a pixel and is one pixel smaller, so the 1-pixel border pen sits on
  // pixel centres and stays inside the pixmap: at size 16 the tile spans 0.5 to 15.5.
  const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
  QLinearGradient shade(tile.topLeft(), tile.bottomLeft());
  const QColor colour = QColor::fromRgba(picture.colour);
  shade.setColorAt(0, colour.lighter(125));
  shade.setColorAt(1, colour.darker(110));
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(shade);
  // The corner radius is 20% of size, which is 3.2 pixels at 16.
  p.drawRoundedRect(tile, size * 0.2, size * 0.2);
  // The glyph gets the tile minus 8% of size on every side: 1.28 pixels at 16, which leaves a
  // 12.44-pixel square.
  DrawGlyph(p, picture.glyph, tile.adjusted(size * 0.08, size * 0.08, -size * 0.08, -size * 0.08));
  if (picture.badge_plus) {
    // The badge disc covers the lower-right 44% of the pixmap and passes the tile's edge: at 16 it
    // spans 8.8 to 15.84, still inside the pixmap. It has no outline, and its Plus is drawn 1
    // pixel inside it.
    const QRectF badge(size * 0.55, size * 0.55, size * 0.44, size * 0.44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x27, 0xae, 0x60));
    p.drawEllipse(badge);
    DrawGlyph(p, Glyph::Plus, badge.adjusted(1, 1, -1, -1));
  }
  return pixmap;
}

QIcon Icon(const Picture& picture) {
  QIcon icon;
  // Four sizes let QIcon pick the closest pixmap for each requested size instead of scaling a
  // single one. Each call draws all four afresh.
  for (int size : {16, 24, 32, 48}) icon.addPixmap(Draw(picture, size));
  return icon;
}

}  // namespace

QIcon NavigationIcon(int index) {
  // An index outside 0 to kNavigationImageCount - 1, such as -1 or 30, falls back to entry 0
  // instead of reading outside the table.
  if (index < 0 || index >= kNavigationImageCount) index = 0;
  return Icon(kNavigation[index]);
}

QIcon ToolbarIcon(int index) {
  // The same fallback to entry 0 applies to the tool bar table.
  if (index < 0 || index >= kToolbarImageCount) index = 0;
  return Icon(kToolbar[index]);
}

QIcon ConsoleIcon(FixedIcon which) {
  switch (which) {
    case FixedIcon::Connect:
      return Icon({Glyph::Plug, 0xff1e8449});
    case FixedIcon::Disconnect:
      return Icon({Glyph::Unplug, 0xffa93226});
    case FixedIcon::Help:
      return Icon({Glyph::Question, 0xff2471a3});
    case FixedIcon::Server:
      return Icon({Glyph::Server, 0xff34495e});
    case FixedIcon::Tray:
      // Tray, and any value not named above, gets the envelope picture below.
      break;
  }
  return Icon({Glyph::Envelope, 0xff1f618d});
}

// Builds the 460 by 240 splash picture. Its gradient fills the whole pixmap, so no transparent
// fill is needed. Over it go the 72-pixel envelope emblem, the product name, a subtitle, a rule
// and the version line.
QPixmap SplashPixmap() {
  QPixmap pixmap(460, 240);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, pixmap.height());
  background.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
  background.setColorAt(1, QColor(0x10, 0x1e, 0x33));
  p.fillRect(pixmap.rect(), background);
  p.drawPixmap(32, 40, Draw({Glyph::Envelope, 0xff2e86c1}, 72));
  p.setPen(Qt::white);
  QFont title = p.font();
  title.setPointSize(20);
  title.setBold(true);
  p.setFont(title);
  // The product name is passed with its own size rather than relying on a terminating zero.
  p.drawText(QRect(124, 44, 320, 40), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size())));
  // The subtitle font starts as a copy of the current bold title font, so bold is switched off
  // explicitly.
  QFont subtitle = p.font();
  subtitle.setPointSize(11);
  subtitle.setBold(false);
  p.setFont(subtitle);
  p.setPen(QColor(0xc8, 0xd6, 0xe5));
  p.drawText(QRect(124, 84, 320, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Administration"));
  p.drawText(QRect(32, 190, 400, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Version %1 \u2014 loading the configuration...")
                 .arg(QString::fromUtf8(kConsoleVersion.data(),
                                        static_cast<qsizetype>(kConsoleVersion.size()))));
  // A 3-pixel rule at y 170, from x 32 to 428, separates the title block from the version line at
  // y 190.
  p.setPen(QPen(QColor(0x2e, 0x86, 0xc1), 3));
  p.drawLine(32, 170, 428, 170);
  return pixmap;
}

}  // namespace corvanta
