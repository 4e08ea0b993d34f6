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
    upper_.assign(std::size_t(target.width()), 0);
    lower_.assign(std::size_t(target.width()), 0);
}

namespace {
// Between two 32-bit pixels, `w` 256ths of the way from `a` to `b`: two channels at a time.
inline std::uint32_t between(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}
}  // namespace

void SoftScaler::spread(const QImage& source, int y, std::vector<std::uint32_t>& row) const {
    const auto* line = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
    std::uint32_t* out = row.data();
    for (const Tap& t : across_) *out++ = between(line[t.first], line[t.second], t.weight);
}

void SoftScaler::scale(const QImage& source, QImage& target) {
    if (source.isNull() || target.isNull() || !thirtyTwoBit(source) || !thirtyTwoBit(target))
        return;
    prepare(source.size(), target.size());
    int upperRow = -1;
    int lowerRow = -1;
    const std::size_t width = std::size_t(target_.width());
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
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        const std::uint32_t* a = upper_.data();
        const std::uint32_t* b = lower_.data();
        const std::uint32_t w = t.weight;
        for (std::size_t x = 0; x < width; ++x) out[x] = between(a[x], b[x], w);
    }
}

}  // namespace lumivex::ui
