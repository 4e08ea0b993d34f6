#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <optional>
#include <vector>

namespace lumivex::ui::launcher {

// Draws what moves over the launcher's column while a motion runs: names travelling between the
// mode list and the heading, and the content the column is leaving, fading out. The column tells
// it where everything stands on each frame; it takes no input.
class MotionOverlay : public QWidget {
  public:
    // A name as drawn somewhere, in the overlay's coordinates.
    struct Ink {
        QString text;
        QFont font;
        QColor color;
        QRectF rect;
    };
    // A name on its way: without a start it fades in where it lands, without an end it fades out
    // where it was.
    struct Flight {
        std::optional<Ink> from;
        std::optional<Ink> to;
    };

    explicit MotionOverlay(QWidget* parent);

    // `progress` runs 0 … 1 along the eased motion.
    void setFlights(std::vector<Flight> flights, double progress);
    void setLeaving(QPixmap pixmap, QPoint at, double opacity);
    void clear();
    bool isEmpty() const { return flights_.empty() && leaving_.isNull(); }
    const std::vector<Flight>& flights() const { return flights_; }
    double progress() const { return progress_; }
    double leavingOpacity() const { return leaving_.isNull() ? 0 : leavingOpacity_; }

    // The rectangle a flight occupies at `progress`: centre and size each move in a line.
    static QRectF rectAt(const Flight& flight, double progress);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Flight> flights_;
    double progress_ = 0;
    QPixmap leaving_;
    QPoint leavingAt_;
    double leavingOpacity_ = 0;
};

}  // namespace lumivex::ui::launcher
