#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace lumivex::ui {

// Scales a soft image (a sky drawn small) up to the size it is shown at, bilinearly, on the
// thread that asks: the same filter as a smooth QPainter draw, without the raster engine's thread
// pool, which a large scaled draw wakes on every frame. It keeps its tables and its rows between
// frames of one size, so a frame allocates nothing.
class SoftScaler {
  public:
    // Writes `source` (32-bit, opaque) scaled to `target`'s size into `target` (32-bit, made by
    // the caller at the size wanted). Nothing is written when either is empty or not 32-bit.
    void scale(const QImage& source, QImage& target);

  private:
    struct Tap {
        int first = 0;
        int second = 0;
        std::uint32_t weight = 0;  // of `second`, in 256ths
    };
    void prepare(QSize source, QSize target);
    // The common case of a sky drawn at half the size each way: every target sample is three
    // quarters of the nearer source sample and a quarter of the other, without tables.
    void scaleTwice(const QImage& source, QImage& target);
    // The source row `y` scaled across to the target's width.
    void spread(const QImage& source, int y, std::vector<std::uint32_t>& row) const;

    QSize source_;
    QSize target_;
    std::vector<Tap> across_;
    std::vector<Tap> down_;
    std::vector<std::uint32_t> upper_;
    std::vector<std::uint32_t> lower_;
};

}  // namespace lumivex::ui
