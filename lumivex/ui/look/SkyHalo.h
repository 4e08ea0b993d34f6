#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

namespace lumivex::ui::SkyHalo {

// Text drawn over the sky keeps its ink and stands in a soft halo of the sky's own far colour:
// the day sky's horizon behind dark ink, the night sky's behind light ink. The halo is full close
// around the strokes and fades out a few pixels away, so the words read against it whatever
// drifts behind them (a lit cloud at night, the mid-blue of the noon sky).
//
// It is painted straight onto the widget before its text, from a mask of the text's strokes that
// is kept until the text, its font, its size or its ink change: no graphics effect, and no
// second painter on the widget while its own paints.

// The halo's colour for text in `ink`.
QColor colorFor(const QColor& ink);

// The colour of a backdrop laid under a block of text in `ink` (a tile, a title over the moon):
// the night sky's deepest colour behind light ink, the day sky's far colour behind dark ink, so
// the backdrop reads as more of the sky, not as a patch on it.
QColor backdropFor(const QColor& ink);

// How strong the halo is (0…1) at `distance` device pixels from the nearest stroke, by the same
// spread as the painted halo.
double strengthAt(int distance);

// The halo of the strokes `draw` paints into an image of `size` device pixels at `scale` device
// pixels per point, in `color`: an image `margin()` device pixels larger on every side.
QImage render(QSize size, double scale, const QColor& color,
              const std::function<void(QPainter&)>& draw);
int margin();

// Paints the halo of `text` as QPainter::drawText lays it out in `rect` with `flags` and `font`,
// for text drawn in `ink` (its opacity carries over to the halo). Call it just before the text.
void paint(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font,
           const QColor& ink);

// The same for one line of `text` drawn with its baseline starting at `baseline`.
void paint(QPainter& painter, QPointF baseline, const QString& text, const QFont& font,
           const QColor& ink);

// Lets every kept halo go (when the views that drew them have gone): each is drawn again when it
// is next painted.
void forget();

// Gives a QLabel or a QLineEdit over the sky a halo under its text (the placeholder included),
// following its text, font, size and ink. The widget owns what this installs.
void give(QWidget* widget);

}  // namespace lumivex::ui::SkyHalo
