#include "lumivex/ui/sky/SoftScaler.h"

#include <algorithm>
#include <cmath>

namespace lumivex::ui {

namespace {
bool thirtyTwoBit(const QImage& image) {
    const QImage::Format f = image.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}
}  // namespace

void SoftScaler::prepare(QSize source, QSize target) {
    if (source == source_ && target == target_) return;
    source_ = source;
    target_ = target;
    // The two source samples around each target sample, pixel centres aligned as a smooth draw
    // aligns them, held at the edges.
    auto make = [](int from, int to, std::vector<Tap>& out) {
        out.resize(std::size_t(to));
        const double step = double(from) / double(to);
        for (int i = 0; i < to; ++i) {
            const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
            const int first = std::min(int(at), from - 1);
            const int second = std::min(first + 1, from - 1);
            const auto weight = std::uint32_t(std::lround((at - first) * 256));
            out[std::size_t(i)] = Tap{first, second, std::min<std::uint32_t>(weight, 256)};
        }
    };
    make(source.width(), target.width(), across_);
    make(source.height(), target.height(), down_);
    upper_.assign(std::size_t(target.width()) * 4, 0);
    lower_.assign(std::size_t(target.width()) * 4, 0);
}

void SoftScaler::spread(const QImage& source, int y, std::vector<std::uint16_t>& row) const {
    const auto* line = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
    std::uint16_t* out = row.data();
    for (const Tap& t : across_) {
        const std::uint32_t a = line[t.first];
        const std::uint32_t b = line[t.second];
        const std::uint32_t wb = t.weight;
        const std::uint32_t wa = 256 - wb;
        for (int shift = 0; shift < 32; shift += 8) {
            *out++ = std::uint16_t(((a >> shift) & 0xFF) * wa + ((b >> shift) & 0xFF) * wb);
        }
    }
}

void SoftScaler::scale(const QImage& source, QImage& target) {
    if (source.isNull() || target.isNull() || !thirtyTwoBit(source) || !thirtyTwoBit(target))
        return;
    prepare(source.size(), target.size());
    int upperRow = -1;
    int lowerRow = -1;
    for (int y = 0; y < target_.height(); ++y) {
        const Tap& t = down_[std::size_t(y)];
        if (t.first != upperRow) {
            if (t.first == lowerRow) {
                std::swap(upper_, lower_);
                std::swap(upperRow, lowerRow);
            } else {
                spread(source, t.first, upper_);
                upperRow = t.first;
            }
        }
        if (t.second != lowerRow) {
            spread(source, t.second, lower_);
            lowerRow = t.second;
        }
        const std::uint32_t wb = t.weight;
        const std::uint32_t wa = 256 - wb;
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        const std::uint16_t* a = upper_.data();
        const std::uint16_t* b = lower_.data();
        for (int x = 0; x < target_.width(); ++x, a += 4, b += 4) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                // 8.8 × 0.8 fixed point: back to 8 bits, rounded.
                const std::uint32_t v =
                    (std::uint32_t(a[c]) * wa + std::uint32_t(b[c]) * wb + 0x8000) >> 16;
                pixel |= v << (8 * c);
            }
            out[x] = pixel;
        }
    }
}

}  // namespace lumivex::ui
