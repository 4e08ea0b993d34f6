#include "lumivex/ui/door/DadiStageRoot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "lumivex/theme/Theme.h"
#include "lumivex/ui/look/ThemeQt.h"

namespace lumivex::ui {

namespace {

constexpr Theme::TimingCurve kLinear = Theme::TimingCurve::linear();
constexpr Theme::TimingCurve kOpen{0.22, 1, 0.36, 1};
constexpr Theme::TimingCurve kSplit{0.32, 0.72, 0, 1};
constexpr Theme::TimingCurve kEase{0.42, 0, 0.58, 1};
constexpr Theme::TimingCurve kCloseIn{0.55, 0, 0.25, 1};
constexpr Theme::TimingCurve kContentOut{0.4, 0, 1, 1};

const QColor kSeamColor = QColor::fromRgbF(0.97f, 0.94f, 0.88f);

// The two seam lines along the aperture's top and bottom edges; takes no input.
class SeamLayer final : public QWidget {
  public:
    explicit SeamLayer(DadiStageRoot* root) : QWidget(root), root_(root) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& v = root_->values();
        const double opacity = v.seam * v.skyIn;
        if (opacity <= 0) return;
        const QRectF slit = root_->apertureRect();
        if (slit.width() <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        for (const double y : {slit.top(), slit.bottom() - 1}) {
            const QRectF line(slit.left(), y, slit.width(), 1);
            // The glow: the line's colour at 60 % fading out over 7 points.
            for (int i = 7; i >= 1; --i) {
                QColor glow = kSeamColor;
                glow.setAlphaF(float(0.6 * 0.16 * (8 - i) / 7));
                p.fillRect(line.adjusted(-i, -i, i, i), glow);
            }
            p.fillRect(line, kSeamColor);
        }
    }

  private:
    DadiStageRoot* root_;
};

}  // namespace

DadiStageRoot::DadiStageRoot(const DadiStageModel& model, std::string displayID, DadiSkyBand sky,
                             DadiContentBuilder content, QWidget* parent)
    : QWidget(parent),
      model_(model),
      displayID_(std::move(displayID)),
      band_(std::move(sky)),
      builder_(std::move(content)) {
    setAttribute(Qt::WA_NoSystemBackground);
    if (band_) {
        sky_ = band_.make(this);
        sky_->setAttribute(Qt::WA_TransparentForMouseEvents);
        sky_->setGeometry(rect());
    }
    seams_ = new SeamLayer(this);
    ticker_.setInterval(16);
    connect(&ticker_, &QTimer::timeout, this, [this] { step(); });
    modelSubscription_ = model_.changed().subscribe([this](Change) { followModel(); });
    followModel();
    applyValues();
}

DadiStageRoot::~DadiStageRoot() = default;

QRectF DadiStageRoot::apertureRect() const {
    const double w = width() * values_.width;
    const double h = height() * values_.height;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void DadiStageRoot::followModel() {
    const bool hasClaim = model_.claim().has_value();
    const auto& hero = model_.heroDisplay();
    isHero_ = hero && *hero == displayID_;
    if (hasClaim && !content_ && builder_) {
        content_ = builder_(isHero_, this);
        if (content_) {
            content_->setGeometry(rect());
            content_->setFade(values_.content);
            content_->sheltersChanged = [this] { updatePlacement(); };
            content_->show();
            updatePlacement();
        }
    } else if (!hasClaim && content_) {
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
        updatePlacement();
    }
    hasClaim_ = hasClaim;
    if (model_.closing() != closing_) {
        closing_ = model_.closing();
        if (closing_) {
            leave();
        } else {
            arrive();
        }
    }
}

void DadiStageRoot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!arrived_) {
        arrived_ = true;
        arrive();
    }
}

void DadiStageRoot::arrive() {
    const bool reduce = reduceMotionOf(this);
    std::vector<Track> tracks;
    if (reduce) {
        values_.seam = 0;
        values_.width = 1;
        values_.height = 1;
        values_.page = 0;
        tracks.push_back({&Values::skyIn, 0, 1, kLinear, 0.32, 0});
        tracks.push_back({&Values::content, 0, 1, kLinear, 0.16, 0.12});
    } else {
        values_.skyIn = 1;
        tracks.push_back({&Values::seam, 0, 1, kLinear, 0.12, 0});
        tracks.push_back({&Values::width, 0, 1, kOpen, 0.42, 0});
        tracks.push_back({&Values::page, 0, 0.4, kOpen, 0.5, 0});
        tracks.push_back({&Values::height, 0, 1, kSplit, 0.86, 0.3});
        tracks.push_back({&Values::seam, 0, 0, kEase, 0.46, 0.7});
        tracks.push_back({&Values::content, 0, 1, kContentOut, 0.26, 0.19});
    }
    startTracks(std::move(tracks));
}

void DadiStageRoot::leave() {
    const bool reduce = reduceMotionOf(this);
    std::vector<Track> tracks;
    if (reduce) {
        tracks.push_back({&Values::skyIn, 0, 0, kLinear, 0.32, 0});
        tracks.push_back({&Values::content, 0, 0, kLinear, 0.16, 0.12});
    } else {
        tracks.push_back({&Values::content, 0, 0, kContentOut, 0.26, 0.19});
        tracks.push_back({&Values::seam, 0, 1, kLinear, 0.12, 0.33});
        tracks.push_back({&Values::height, 0, 0, kCloseIn, 0.6, 0.33});
        tracks.push_back({&Values::page, 0, 0, kEase, 0.52, 0.62});
        tracks.push_back({&Values::width, 0, 0, kOpen, 0.26, 0.9});
        tracks.push_back({&Values::seam, 0, 0, kEase, 0.22, 1.0});
    }
    startTracks(std::move(tracks));
}

void DadiStageRoot::startTracks(std::vector<Track> tracks) {
    // A track starts from wherever its value stands when its delay ends.
    tracks_ = std::move(tracks);
    clock_.start();
    ticker_.start();
    step();
}

void DadiStageRoot::step() {
    const double t = clock_.isValid() ? clock_.elapsed() / 1000.0 : 1e9;
    bool running = false;
    for (auto& track : tracks_) {
        if (t < track.delay) {
            running = true;
            continue;
        }
        if (!track.started) {
            track.started = true;
            track.from = values_.*(track.value);
        }
        const double f = track.duration > 0 ? (t - track.delay) / track.duration : 1;
        // Later tracks of the same value take over once they start.
        values_.*(track.value) = track.from + (track.to - track.from) * track.curve.progress(f);
        if (f < 1) running = true;
    }
    if (!running) {
        tracks_.clear();
        ticker_.stop();
    }
    applyValues();
}

void DadiStageRoot::settleAnimations() {
    clock_.invalidate();
    step();
}

void DadiStageRoot::applyValues() {
    if (sky_) {
        const QRect slit = apertureRect().toAlignedRect();
        sky_->setVisible(values_.skyIn > 0 && !slit.isEmpty());
        if (!slit.isEmpty()) sky_->setMask(QRegion(slit));
    }
    if (content_) {
        content_->setFade(values_.content);
        // The content sinks 4 points and blurs while it fades out (not with Reduce Motion).
        const bool moves = closing_ && !reduceMotionOf(this);
        content_->move(0, moves ? int(std::lround(-4 * (1 - values_.content))) : 0);
    }
    seams_->raise();
    if (content_) content_->raise();
    seams_->update();
    update();
}

void DadiStageRoot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (sky_) sky_->setGeometry(rect());
    seams_->setGeometry(rect());
    if (content_) content_->setGeometry(rect());
    updatePlacement();
    applyValues();
}

void DadiStageRoot::updatePlacement() {
    DadiSkyPlacement placement;
    placement.size = Size{double(width()), double(height())};
    placement.moon = DadiSkyPlacement::moonRect(placement.size);
    if (content_) {
        for (const QRectF& r : content_->shelters()) {
            const QRectF inRoot = r.translated(content_->pos());
            placement.shelters.push_back(
                Rect(inRoot.x(), inRoot.y(), inRoot.width(), inRoot.height()));
        }
    }
    if (placement == placement_) return;
    placement_ = std::move(placement);
    if (sky_ && band_.place) band_.place(sky_, placement_);
}

void DadiStageRoot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (values_.page > 0) p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(values_.page)));
    if (!sky_ && values_.skyIn > 0) {
        QColor fill = resolve(Theme::ink900, Theme::Appearance::dark);
        fill.setAlphaF(float(values_.skyIn));
        p.fillRect(apertureRect(), fill);
    }
}

}  // namespace lumivex::ui
