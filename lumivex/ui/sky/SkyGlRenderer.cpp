#include "lumivex/ui/sky/SkyGlRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "lumivex/ui/look/ShaderLibrary.h"
#include "lumivex/ui/sky/MoonTexture.h"
#include "lumivex/ui/sky/SkyShaderSources.h"

#ifdef LUMIVEX_XCB
#include <xcb/xcb.h>
#endif

namespace lumivex::ui {

namespace {
// Whether GL can draw the sky here, once known. The render threads of the skies give the answer
// too, so it is read and written under a lock.
std::mutex& availabilityLock() {
    static std::mutex lock;
    return lock;
}

std::optional<bool>& availability() {
    static std::optional<bool> known;
    return known;
}

std::optional<bool> knownAvailability() {
    const std::lock_guard hold(availabilityLock());
    return availability();
}

bool noteAvailability(bool serves) {
    const std::lock_guard hold(availabilityLock());
    auto& known = availability();
    if (!known) known = serves;
    return *known;
}

std::function<void()>& beforeFirstContext() {
    static std::function<void()> wait;
    return wait;
}

std::function<bool()>& driverLoadingCheck() {
    static std::function<bool()> loading;
    return loading;
}

// A context of our own, current on an offscreen surface for as long as this lives.
struct OwnContext {
    QOffscreenSurface surface;
    QOpenGLContext context;
    bool current = false;

    OwnContext() { current = SkyGlRenderer::makeContextCurrent(surface, context); }
    ~OwnContext() {
        if (current) context.doneCurrent();
    }
};

bool contextServes();
}  // namespace

bool SkyGlRenderer::displayLost() {
#ifdef LUMIVEX_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    if (xcb_connection_has_error(connection) != 0) return true;
    // A server that has just gone is only seen when an answer is read: one round trip.
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool lost = reply == nullptr;
    std::free(reply);
    return lost;
#else
    return false;
#endif
}

bool SkyGlRenderer::makeContextCurrent(QOffscreenSurface& surface, QOpenGLContext& context) {
    return prepareSurface(surface) && makeCurrentOn(surface, context);
}

bool SkyGlRenderer::prepareSurface(QOffscreenSurface& surface) {
    if (auto wait = std::exchange(beforeFirstContext(), nullptr)) wait();
    if (displayLost()) return false;
    surface.setFormat(surfaceFormat());
    surface.create();
    return surface.isValid();
}

bool SkyGlRenderer::makeCurrentOn(QOffscreenSurface& surface, QOpenGLContext& context) {
    context.setFormat(surfaceFormat());
    const bool current = surface.isValid() && context.create() && context.makeCurrent(&surface);
    noteAvailability(current && contextServes());
    return current;
}

bool SkyGlRenderer::mayBeAvailable() {
    if (const auto known = knownAvailability()) return *known;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        return true;
    return available();
}

QSurfaceFormat SkyGlRenderer::surfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setAlphaBufferSize(8);
    return format;
}

namespace {
// The name of the current context's renderer, lower-cased.
QString rendererName() {
    auto* functions = QOpenGLContext::currentContext()->functions();
    const auto* renderer = reinterpret_cast<const char*>(functions->glGetString(GL_RENDERER));
    return renderer ? QString::fromLatin1(renderer).toLower() : QString();
}

// Whether the current context could run the sky, short of building its program.
bool contextServes() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || context->isOpenGLES()) return false;
    const QSurfaceFormat format = context->format();
    if (format.majorVersion() * 10 + format.minorVersion() < 33) return false;
    if (!hasShaderFunction("heroVertex") || !hasShaderFunction("heroSkyFragment")) return false;
    return !rendererName().contains("paravirtual");
}
}  // namespace

std::unique_ptr<SkyGlRenderer> SkyGlRenderer::create() {
    if (!contextServes()) return nullptr;
    std::unique_ptr<SkyGlRenderer> renderer(new SkyGlRenderer);
    if (!renderer->build()) return nullptr;
    return renderer;
}

namespace {
// A shader's source with `defines` right after its first line, its version.
std::optional<QByteArray> withDefines(const char* text, const QByteArray& defines) {
    QByteArray source(text);
    const qsizetype firstLine = source.indexOf('\n') + 1;
    if (firstLine <= 0) return std::nullopt;
    source.insert(firstLine, defines);
    return source;
}
}  // namespace

bool SkyGlRenderer::Program::build(const QByteArray& defines, const QByteArray& vertexDefines,
                                   bool readsSky) {
    const auto fragment = withDefines(shaders::heroSkyFragment, defines);
    const auto vertex = withDefines(shaders::heroVertex, vertexDefines);
    if (!fragment || !vertex) return false;
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, *vertex)) return false;
    if (!program.addShaderFromSourceCode(QOpenGLShader::Fragment, *fragment)) return false;
    program.bindAttributeLocation("aStar", 0);
    if (!program.link()) return false;
    sky = program.uniformLocation("uSky");
    objects = program.uniformLocation("uObjects");
    bars = program.uniformLocation("uBars");
    palette = program.uniformLocation("uPalette");
    moon = program.uniformLocation("uMoon");
    soft = program.uniformLocation("uSoft");
    softScale = program.uniformLocation("uSoftScale");
    return sky >= 0 || !readsSky;
}

bool SkyGlRenderer::build() {
    gl_.initializeOpenGLFunctions();
    const QString name = rendererName();
    software_ = name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
    if (!whole_.build({})) return false;
    if (!vao_.create()) return false;
    // Made for each renderer, not kept: the megabyte of pixels goes once the texture has them.
    moon_ = std::make_unique<QOpenGLTexture>(shippedMoonTexture(), QOpenGLTexture::GenerateMipMaps);
    moon_->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
    moon_->setMagnificationFilter(QOpenGLTexture::Linear);
    moon_->setWrapMode(QOpenGLTexture::ClampToEdge);
    return moon_->isCreated();
}

SkyGlRenderer::~SkyGlRenderer() {
    if (QOpenGLContext::currentContext()) {
        moon_.reset();
        vao_.destroy();
        if (softFramebuffer_ != 0) gl_.glDeleteFramebuffers(1, &softFramebuffer_);
        if (softTexture_ != 0) gl_.glDeleteTextures(1, &softTexture_);
        if (starBuffer_ != 0) gl_.glDeleteBuffers(1, &starBuffer_);
    }
}

SkyGlRenderer::Program* SkyGlRenderer::partial(bool stars, bool disc) {
    const std::size_t i = (stars ? 1 : 0) + (disc ? 2 : 0);
    if (!partial_[i] && !partialFailed_[i]) {
        auto program = std::make_unique<Program>();
        const QByteArray defines = QByteArray("#define SKY_OBJECTS 0\n") +
                                   (disc ? "" : "#define SKY_DISC 0\n") +
                                   (stars ? "" : "#define SKY_STARS 0\n");
        if (program->build(defines)) {
            partial_[i] = std::move(program);
        } else {
            partialFailed_[i] = true;  // the whole program draws everything then
        }
    }
    return partial_[i].get();
}

SkyGlRenderer::Program* SkyGlRenderer::softLayer() {
    if (!soft_ && !softFailed_) {
        auto program = std::make_unique<Program>();
        if (program->build("#define SKY_LAYER 1\n#define SKY_OBJECTS 0\n#define SKY_DISC 0\n"
                           "#define SKY_STARS 0\n")) {
            soft_ = std::move(program);
        } else {
            softFailed_ = true;
        }
    }
    return soft_.get();
}

SkyGlRenderer::Program* SkyGlRenderer::sharpLayer(bool stars, bool disc, bool objects) {
    const std::size_t i = (stars ? 1 : 0) + (disc ? 2 : 0) + (objects ? 4 : 0);
    if (!sharp_[i] && !sharpFailed_[i]) {
        auto program = std::make_unique<Program>();
        const QByteArray defines =
            QByteArray("#define SKY_LAYER 2\n") + (objects ? "" : "#define SKY_OBJECTS 0\n") +
            (disc ? "" : "#define SKY_DISC 0\n") + (stars ? "" : "#define SKY_STARS 0\n");
        if (program->build(defines)) {
            sharp_[i] = std::move(program);
        } else {
            sharpFailed_[i] = true;
        }
    }
    return sharp_[i].get();
}

bool SkyGlRenderer::softTarget(QSize size) {
    if (softTargetFailed_) return false;
    if (softFramebuffer_ != 0 && softSize_ == size) return true;
    if (softTexture_ == 0) gl_.glGenTextures(1, &softTexture_);
    if (softFramebuffer_ == 0) gl_.glGenFramebuffers(1, &softFramebuffer_);
    gl_.glBindTexture(GL_TEXTURE_2D, softTexture_);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, size.width(), size.height(), 0, GL_RGBA,
                     GL_HALF_FLOAT, nullptr);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.glBindTexture(GL_TEXTURE_2D, 0);
    GLint draw = 0;
    GLint read = 0;
    gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    gl_.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, softFramebuffer_);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, softTexture_,
                               0);
    const bool complete = gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (!complete) {
        // Drawn whole from now on.
        softTargetFailed_ = true;
        return false;
    }
    softSize_ = size;
    softDrawn_.valid = false;
    return true;
}

bool SkyGlRenderer::softLayerHolds(const std::array<float, 48>& sky,
                                   const std::array<float, 24>& palette, QSize size) {
    // The slots the soft layer does not read or that move on with every frame: the time (2) and
    // the grain's seed (30).
    constexpr std::size_t kTime = 2;
    constexpr std::size_t kSeed = 30;
    auto& drawn = softDrawn_;
    const float later = sky[kTime] - drawn.sky[kTime];
    bool holds = drawn.valid && !drawn.shownAgain && drawn.size == size &&
                 drawn.palette == palette && later >= 0 && later <= kSoftLayerHold;
    for (std::size_t i = 0; holds && i < sky.size(); ++i) {
        if (i != kTime && i != kSeed && sky[i] != drawn.sky[i]) holds = false;
    }
    if (holds) {
        drawn.shownAgain = true;
        return true;
    }
    drawn = SoftLayerDrawn{sky, palette, size, true, false};
    return false;
}

bool SkyGlRenderer::starsApart(float width, float height) {
    if (starsFailed_) return false;
    // The grid has 300 cells a view height; a pixel's cell is never past these.
    const double columns =
        std::ceil(300.0 * double(std::max(width, 1.0f)) / double(std::max(height, 1.0f))) + 1;
    constexpr int kRows = 301;
    // A grid wider than this (a view more than ten times as wide as high) is drawn with the
    // stars in the sharp layer: its cells would ask for too large a target.
    constexpr double kMaxColumns = 3000;
    if (!std::isfinite(columns) || columns > kMaxColumns) return false;
    const int cols = int(columns);
    if (cols == starColumns_) return true;

    if (!starCells_ && !starQuads_) {
        auto cells = std::make_unique<Program>();
        auto quads = std::make_unique<Program>();
        if (!cells->build("#define SKY_LAYER 3\n", {}, false) ||
            !quads->build("#define SKY_LAYER 4\n#define SKY_OBJECTS 0\n#define SKY_DISC 0\n",
                          "#define SKY_STAR_QUADS 1\n")) {
            starsFailed_ = true;
            return false;
        }
        starCells_ = std::move(cells);
        starQuads_ = std::move(quads);
    }

    // The hashes, drawn into a float target of a texel a cell and read back.
    GLint draw = 0;
    GLint read = 0;
    gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    gl_.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    gl_.glGenTextures(1, &texture);
    gl_.glBindTexture(GL_TEXTURE_2D, texture);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, cols, kRows, 0, GL_RGBA, GL_FLOAT, nullptr);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.glBindTexture(GL_TEXTURE_2D, 0);
    gl_.glGenFramebuffers(1, &framebuffer);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<float> hashes;
    const bool complete = gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        hashes.resize(std::size_t(cols) * kRows * 4);
        gl_.glViewport(0, 0, cols, kRows);
        gl_.glDisable(GL_BLEND);
        gl_.glDisable(GL_DEPTH_TEST);
        gl_.glDisable(GL_SCISSOR_TEST);
        vao_.bind();
        starCells_->program.bind();
        gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
        starCells_->program.release();
        vao_.release();
        gl_.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl_.glReadPixels(0, 0, cols, kRows, GL_RGBA, GL_FLOAT, hashes.data());
    }
    gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    gl_.glDeleteFramebuffers(1, &framebuffer);
    gl_.glDeleteTextures(1, &texture);
    if (!complete) {
        starsFailed_ = true;
        return false;
    }

    // A star in each cell whose first hash passes the threshold of the whole program.
    std::vector<float> vertices;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < cols; ++column) {
            const float* texel = &hashes[(std::size_t(row) * cols + column) * 4];
            if (!(texel[0] >= 0.9965f)) continue;
            for (int corner = 0; corner < 6; ++corner)
                vertices.insert(vertices.end(), {float(column), float(row), texel[0], texel[1]});
        }
    }
    if (starBuffer_ == 0) gl_.glGenBuffers(1, &starBuffer_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, starBuffer_);
    gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)),
                     vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    starVertices_ = GLsizei(vertices.size() / 4);
    starColumns_ = cols;
    return true;
}

void SkyGlRenderer::drawWith(Program& p, const SkyBuffers& buffers, float scaleX, float scaleY,
                             GLsizei vertices) {
    p.program.bind();
    const auto sky = buffers.uniforms.flat();
    const auto objects = buffers.objects.objects.flat();
    const auto bars = buffers.objects.usedBars();
    const auto palette = buffers.palette.flat();
    gl_.glUniform4fv(p.sky, 12, sky.data());
    if (p.objects >= 0) gl_.glUniform4fv(p.objects, 12, objects.data());
    if (p.bars >= 0 && !bars.empty()) {
        const auto count = std::min<GLsizei>(GLsizei(bars.size()), GLsizei(HeroSky::kMaxBars));
        gl_.glUniform4fv(p.bars, count, bars.front().data());
    }
    if (p.palette >= 0) gl_.glUniform4fv(p.palette, 6, palette.data());
    if (p.moon >= 0) p.program.setUniformValue(p.moon, 0);
    if (p.soft >= 0) p.program.setUniformValue(p.soft, 1);
    if (p.softScale >= 0) gl_.glUniform2f(p.softScale, scaleX, scaleY);
    gl_.glDrawArrays(GL_TRIANGLES, 0, vertices);
    p.program.release();
}

namespace {
// The square of drawable pixels (GL's, from the bottom left) holding every pixel of the moon's
// disc with a pixel to spare, clipped to `pixels`; empty when the disc is off the frame.
QRect moonSquare(const std::array<float, 48>& sky, QSize pixels) {
    const double width = std::max(double(sky[0]), 1.0);
    const double height = std::max(double(sky[1]), 1.0);
    const double radius = std::max(double(sky[22]), 1e-4) * height + 2;
    const double x = double(sky[20]) * width;
    const double y = (1.0 - double(sky[21])) * height;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius))
        return QRect(QPoint(), pixels);
    const double left = std::clamp(std::floor(x - radius), 0.0, double(pixels.width()));
    const double right = std::clamp(std::ceil(x + radius), 0.0, double(pixels.width()));
    const double bottom = std::clamp(std::floor(y - radius), 0.0, double(pixels.height()));
    const double top = std::clamp(std::ceil(y + radius), 0.0, double(pixels.height()));
    return QRect(int(left), int(bottom), int(right - left), int(top - bottom));
}
}  // namespace

void SkyGlRenderer::drawWhole(const SkyBuffers& buffers, QSize pixels) {
    gl_.glViewport(0, 0, pixels.width(), pixels.height());
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glActiveTexture(GL_TEXTURE0);
    moon_->bind(0);
    vao_.bind();
    drawWith(whole_, buffers);
    vao_.release();
    moon_->release(0);
}

namespace {
// Whether a frame shows the wall (its resolve) or the chart (its pull, with bars).
bool showsObjects(const std::array<float, 48>& objects) {
    return objects[8] > 0 || (objects[1] > 0 && objects[2] > 0);
}
}  // namespace

bool SkyGlRenderer::drawLayered(const SkyBuffers& buffers, QSize pixels, int divisor) {
    if (pixels.isEmpty() || divisor < 1) return false;
    const auto sky = buffers.uniforms.flat();
    const bool withObjects = showsObjects(buffers.objects.objects.flat());
    const bool stars = sky[4] > 0.01f && sky[29] < 0.5f;
    // Without the wall and the chart, which lie over the stars, the stars are drawn apart, each
    // in its cell, rather than asked of every pixel of the sharp layer.
    const bool apart = stars && !withObjects && starsApart(sky[0], sky[1]);
    const bool sharpStars = stars && !apart;
    // With the wall or the chart, which may pass over the moon, one program draws all that is
    // sharp; otherwise the moon's disc only in its square.
    Program* soft = softLayer();
    Program* rest = sharpLayer(sharpStars, withObjects, withObjects);
    Program* square = withObjects ? rest : sharpLayer(sharpStars, true, false);
    const QSize small((pixels.width() + divisor - 1) / divisor,
                      (pixels.height() + divisor - 1) / divisor);
    if (!soft || !rest || !square || !softTarget(small)) return false;

    GLint draw = 0;
    GLint read = 0;
    gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    gl_.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_SCISSOR_TEST);
    vao_.bind();
    if (softLayerHolds(sky, buffers.palette.flat(), small)) {
        ++softReuses_;
    } else {
        ++softDraws_;
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, softFramebuffer_);
        gl_.glViewport(0, 0, small.width(), small.height());
        drawWith(*soft, buffers, float(pixels.width()) / float(small.width()),
                 float(pixels.height()) / float(small.height()));
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
        gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    }

    gl_.glViewport(0, 0, pixels.width(), pixels.height());
    gl_.glActiveTexture(GL_TEXTURE1);
    gl_.glBindTexture(GL_TEXTURE_2D, softTexture_);
    gl_.glActiveTexture(GL_TEXTURE0);
    moon_->bind(0);
    const QRect moon = withObjects ? QRect() : moonSquare(sky, pixels);
    if (moon.isEmpty()) {
        drawWith(*rest, buffers);
    } else {
        // The rest around the moon's square, in the bands below, above and beside it, and the
        // square: every pixel drawn once.
        gl_.glEnable(GL_SCISSOR_TEST);
        const QRect bands[] = {
            QRect(0, 0, pixels.width(), moon.y()),
            QRect(0, moon.y() + moon.height(), pixels.width(),
                  pixels.height() - moon.y() - moon.height()),
            QRect(0, moon.y(), moon.x(), moon.height()),
            QRect(moon.x() + moon.width(), moon.y(), pixels.width() - moon.x() - moon.width(),
                  moon.height()),
        };
        for (const QRect& band : bands) {
            if (band.width() <= 0 || band.height() <= 0) continue;
            gl_.glScissor(band.x(), band.y(), band.width(), band.height());
            drawWith(*rest, buffers);
        }
        gl_.glScissor(moon.x(), moon.y(), moon.width(), moon.height());
        drawWith(*square, buffers);
        gl_.glDisable(GL_SCISSOR_TEST);
    }
    if (apart && starVertices_ > 0) {
        // Each star's light added to what lies under it.
        gl_.glBindBuffer(GL_ARRAY_BUFFER, starBuffer_);
        gl_.glEnableVertexAttribArray(0);
        gl_.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl_.glEnable(GL_BLEND);
        gl_.glBlendEquation(GL_FUNC_ADD);
        gl_.glBlendFunc(GL_ONE, GL_ONE);
        drawWith(*starQuads_, buffers, 1, 1, starVertices_);
        gl_.glDisable(GL_BLEND);
        gl_.glDisableVertexAttribArray(0);
        gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    moon_->release(0);
    gl_.glActiveTexture(GL_TEXTURE1);
    gl_.glBindTexture(GL_TEXTURE_2D, 0);
    gl_.glActiveTexture(GL_TEXTURE0);
    vao_.release();
    return true;
}

void SkyGlRenderer::draw(const SkyBuffers& buffers, QSize pixels) {
    // A still frame (the moon image) has no clouds to spare: it is drawn as on a GPU.
    const bool still = buffers.uniforms.flat()[29] > 0.5f;
    if (software_ && !still && drawLayered(buffers, pixels, kSoftLayerDivisor)) return;
    drawInParts(buffers, pixels);
}

void SkyGlRenderer::drawInParts(const SkyBuffers& buffers, QSize pixels) {
    const auto sky = buffers.uniforms.flat();
    const bool withObjects = showsObjects(buffers.objects.objects.flat());
    const QRect moon = moonSquare(sky, pixels);
    const bool moonIsMost =
        2 * qint64(moon.width()) * moon.height() > qint64(pixels.width()) * pixels.height();
    const bool stars = sky[4] > 0.01f && sky[29] < 0.5f;
    Program* rest = nullptr;
    if (!withObjects && !moonIsMost) rest = partial(stars, false);
    if (!rest) {
        drawWhole(buffers, pixels);
        return;
    }
    // The moon's square: without the wall and the chart, which this frame does not show.
    Program* square = partial(stars, true);
    if (!square) square = &whole_;
    gl_.glViewport(0, 0, pixels.width(), pixels.height());
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glActiveTexture(GL_TEXTURE0);
    moon_->bind(0);
    vao_.bind();
    drawWith(*rest, buffers);
    if (!moon.isEmpty()) {
        gl_.glEnable(GL_SCISSOR_TEST);
        gl_.glScissor(moon.x(), moon.y(), moon.width(), moon.height());
        drawWith(*square, buffers);
        gl_.glDisable(GL_SCISSOR_TEST);
    }
    vao_.release();
    moon_->release(0);
}

Size SkyGlRenderer::drawableSize(Size points, double scale, bool software) {
    constexpr double kCap = 2'400'000;
    return HeroSky::cappedDrawableSize(points, software ? scale * 0.5 : scale, kCap);
}

bool SkyGlRenderer::available() {
    if (const auto known = knownAvailability()) return *known;
    // The program itself is built once, by the view that draws the sky: here only the context is
    // asked.
    OwnContext own;
    return noteAvailability(own.current && contextServes());
}

void SkyGlRenderer::forgetAvailability() {
    const std::lock_guard hold(availabilityLock());
    availability().reset();
}

void SkyGlRenderer::setBeforeFirstContext(std::function<void()> wait) {
    beforeFirstContext() = std::move(wait);
}

void SkyGlRenderer::chooseSoftwareRenderThreads() {
    ::setenv("LP_NUM_THREADS", "0", 0);
}

void SkyGlRenderer::setDriverLoading(std::function<bool()> loading) {
    driverLoadingCheck() = std::move(loading);
}

bool SkyGlRenderer::driverLoading() {
    // Once the first context is made, nothing waits any more.
    if (!beforeFirstContext()) return false;
    const auto& loading = driverLoadingCheck();
    return loading && loading();
}

std::optional<QImage> moonGlyphImage(const HeroSkyMoonState& moon, const HeroSky::Look& look,
                                     double diameter, double scale) {
    if (!SkyGlRenderer::available()) return std::nullopt;
    OwnContext own;
    if (!own.current) return std::nullopt;
    auto renderer = SkyGlRenderer::create();
    if (!renderer) return std::nullopt;
    const int side = HeroSky::moonGlyphSide(diameter, scale);
    QOpenGLFramebufferObject target(side, side);
    if (!target.isValid() || !target.bind()) return std::nullopt;
    SkyBuffers buffers;
    buffers.uniforms = HeroSky::moonGlyphUniforms(moon, look, diameter, scale);
    buffers.objects.barCount = 1;  // one zero bar
    buffers.palette = look.palette;
    renderer->gl().glClearColor(0, 0, 0, 0);
    renderer->gl().glClear(GL_COLOR_BUFFER_BIT);
    renderer->draw(buffers, QSize(side, side));
    renderer->gl().glFinish();
    QImage image = target.toImage(true);
    target.release();
    renderer.reset();
    image.setDevicePixelRatio(double(side) / std::max(diameter, 1e-9));
    return image;
}

}  // namespace lumivex::ui
