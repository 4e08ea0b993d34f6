#include "lumivex/ui/sky/SoftScaler.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {
// Three quarters of `near` and a quarter of `far`, rounded, two channels at a time (each sum
// stays within its 16 bits).
inline std::uint32_t quarter(std::uint32_t near, std::uint32_t far) {
    constexpr std::uint32_t kLow = 0x00FF00FFu;
    const std::uint32_t rb = (((near & kLow) * 3 + (far & kLow) + 0x00020002u) >> 2) & kLow;
    const std::uint32_t ag =
        ((((near >> 8) & kLow) * 3 + ((far >> 8) & kLow) + 0x00020002u) << 6) & ~kLow;
    return rb | ag;
}
#ifdef __SSE2__
// `quarter` for four pixels at a time, each channel in 16 bits: the same sums, the same rounding.
inline __m128i quarter4(__m128i near, __m128i far) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    auto half = [&](__m128i n, __m128i f) {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(n, _mm_slli_epi16(n, 1)), f);
        return _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
    };
    const __m128i low = half(_mm_unpacklo_epi8(near, zero), _mm_unpacklo_epi8(far, zero));
    const __m128i high = half(_mm_unpackhi_epi8(near, zero), _mm_unpackhi_epi8(far, zero));
    return _mm_packus_epi16(low, high);
}

inline __m128i load4(const std::uint32_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline void store4(std::uint32_t* at, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}
#endif
}  // namespace

void SoftScaler::scaleTwice(const QImage& source, QImage& target) {
    const int width = source.width();
    const int height = source.height();
    upper_.resize(std::size_t(target.width()));
    lower_.resize(std::size_t(target.width()));
    // A source row doubled across, held at the edges.
    auto widen = [&](int y, std::vector<std::uint32_t>& row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        std::uint32_t* out = row.data();
        int x = 0;
#ifdef __SSE2__
        // Four source pixels at a time where both neighbours lie inside the row; the edges below.
        if (width > 0) {
            out[0] = quarter(in[0], in[0]);
            out[1] = quarter(in[0], in[std::min(1, width - 1)]);
            x = 1;
        }
        for (; x + 5 <= width; x += 4) {
            const __m128i here = load4(in + x);
            const __m128i left = quarter4(here, load4(in + x - 1));
            const __m128i right = quarter4(here, load4(in + x + 1));
            store4(out + 2 * x, _mm_unpacklo_epi32(left, right));
            store4(out + 2 * x + 4, _mm_unpackhi_epi32(left, right));
        }
#endif
        for (; x < width; ++x) {
            const std::uint32_t here = in[x];
            out[2 * x] = quarter(here, in[std::max(x - 1, 0)]);
            out[2 * x + 1] = quarter(here, in[std::min(x + 1, width - 1)]);
        }
    };
    const std::size_t across = std::size_t(target.width());
    auto blend = [&](int y, const std::vector<std::uint32_t>& near,
                     const std::vector<std::uint32_t>& far) {
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        std::size_t x = 0;
#ifdef __SSE2__
        for (; x + 4 <= across; x += 4)
            store4(out + x, quarter4(load4(near.data() + x), load4(far.data() + x)));
#endif
        for (; x < across; ++x) out[x] = quarter(near[x], far[x]);
    };
    // upper_ holds source row y - 1 doubled across (row 0 at the top edge), lower_ row y.
    widen(0, lower_);
    upper_ = lower_;
    for (int y = 0; y < height; ++y) {
        blend(2 * y, lower_, upper_);
        std::swap(upper_, lower_);
        widen(std::min(y + 1, height - 1), lower_);
        // Target row 2y + 1: three quarters of row y (now upper_), a quarter of row y + 1.
        blend(2 * y + 1, upper_, lower_);
    }
}

void SoftScaler::spread(const QImage& source, int y, std::vector<std::uint32_t>& row) const {
    const auto* line = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
    std::uint32_t* out = row.data();
    for (const Tap& t : across_) *out++ = between(line[t.first], line[t.second], t.weight);
}

void SoftScaler::scale(const QImage& source, QImage& target) {
    if (source.isNull() || target.isNull() || !thirtyTwoBit(source) || !thirtyTwoBit(target))
        return;
    if (target.size() == source.size() * 2) {
        scaleTwice(source, target);
        return;
    }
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
