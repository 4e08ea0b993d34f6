#include "lumivex/ui/sky/SkyGlRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "lumivex/ui/look/ShaderLibrary.h"
#include "lumivex/ui/sky/MoonTexture.h"
#include "lumivex/ui/sky/SkyShaderSources.h"

#ifdef LUMIVEX_XCB
#include <xcb/xcb.h>
#endif

namespace lumivex::ui {

namespace {
std::optional<bool>& availability() {
    static std::optional<bool> known;
    return known;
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
    if (auto wait = std::exchange(beforeFirstContext(), nullptr)) wait();
    if (displayLost()) return false;
    surface.setFormat(surfaceFormat());
    surface.create();
    context.setFormat(surfaceFormat());
    const bool current = surface.isValid() && context.create() && context.makeCurrent(&surface);
    auto& known = availability();
    if (!known) known = current && contextServes();
    return current;
}

bool SkyGlRenderer::mayBeAvailable() {
    if (const auto& known = availability()) return *known;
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

bool SkyGlRenderer::Program::build(const QByteArray& defines) {
    // The defines go right after the source's first line, its version.
    QByteArray source(shaders::heroSkyFragment);
    const qsizetype firstLine = source.indexOf('\n') + 1;
    if (firstLine <= 0) return false;
    source.insert(firstLine, defines);
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, shaders::heroVertex)) return false;
    if (!program.addShaderFromSourceCode(QOpenGLShader::Fragment, source)) return false;
    if (!program.link()) return false;
    sky = program.uniformLocation("uSky");
    objects = program.uniformLocation("uObjects");
    bars = program.uniformLocation("uBars");
    palette = program.uniformLocation("uPalette");
    moon = program.uniformLocation("uMoon");
    field = program.uniformLocation("uField");
    fieldMap = program.uniformLocation("uFieldMap");
    return sky >= 0;
}

bool SkyGlRenderer::build() {
    gl_.initializeOpenGLFunctions();
    const QString name = rendererName();
    software_ = name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
    if (!vao_.create()) return false;
    fieldCached_ = makeField() && fieldPass_.build("#define SKY_FIELD_PASS 1\n");
    if (!whole_.build(baseDefines())) return false;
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
        if (fieldTarget_ != 0) gl_.glDeleteFramebuffers(1, &fieldTarget_);
        if (fieldTexture_ != 0) gl_.glDeleteTextures(1, &fieldTexture_);
    }
}

QByteArray SkyGlRenderer::baseDefines() const {
    return fieldCached_ ? QByteArray("#define SKY_FIELD 1\n") : QByteArray();
}

bool SkyGlRenderer::makeField() {
    gl_.glGenTextures(1, &fieldTexture_);
    gl_.glBindTexture(GL_TEXTURE_2D, fieldTexture_);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, 4, 4, 0, GL_RG, GL_FLOAT, nullptr);
    gl_.glBindTexture(GL_TEXTURE_2D, 0);
    fieldSize_ = QSize(4, 4);
    GLint previous = 0;
    gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    gl_.glGenFramebuffers(1, &fieldTarget_);
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, fieldTarget_);
    gl_.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fieldTexture_,
                               0);
    const bool complete = gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

namespace {
// How far (in units of the view's height) the field reaches beyond the view on every side: the
// drift slides the clouds across it for half a minute or more before it is drawn again.
constexpr double kFieldMargin = 0.25;
// The field's texels per unit of the view's height, as a share of the drawable's height: the
// finest layer's cells are then ten texels or more wide.
constexpr double kFieldDensity = 0.5;
}  // namespace

bool SkyGlRenderer::prepareField(const SkyBuffers& buffers) {
    if (!fieldCached_) return true;
    const auto sky = buffers.uniforms.flat();
    const auto palette = buffers.palette.flat();
    const double width = std::max(double(sky[0]), 1.0);
    const double height = std::max(double(sky[1]), 1.0);
    const double time = sky[2];
    const double aspect = width / height;
    const float shapeX = palette[20];
    const float shapeY = palette[21];
    if (sky[29] > 0.5f || !std::isfinite(time)) return true;  // no clouds in this frame
    // How far this frame reads from where the field was drawn, as the shader slides it.
    const double kx = 1.1 * shapeX * 1.4;
    const double ky = shapeY * 0.55 * shapeX * 1.4;
    const double dt = time - double(fieldMap_[4]);
    const double mx = dt * 0.012;
    const double my = dt * 0.002;
    // The detail's turn, transposed: (0.6 x + 0.8 y, -0.8 x + 0.6 y).
    const double tx = 0.6 * mx + 0.8 * my;
    const double ty = -0.8 * mx + 0.6 * my;
    const double reach =
        std::max({std::abs(mx / kx), std::abs(my / ky), std::abs((mx - 2.0 / 5.4 * tx) / kx),
                  std::abs((my - 2.0 / 5.4 * ty) / ky)});
    const double perUnit = std::max(16.0, height * kFieldDensity);
    const QSize size(std::clamp(int(std::ceil((aspect + 2 * kFieldMargin) * perUnit)), 4, 4096),
                     std::clamp(int(std::ceil((1 + 2 * kFieldMargin) * perUnit)), 4, 4096));
    const bool fits = fieldDrawings_ > 0 && dt >= 0 && reach <= kFieldMargin &&
                      fieldMap_[5] == shapeX && fieldMap_[6] == shapeY &&
                      std::abs(fieldAspect_ - aspect) < 1e-6 && size == fieldSize_;
    if (fits) return true;
    if (!(std::isfinite(kx) && std::isfinite(ky)) || kx <= 0 || ky <= 0) return true;
    fieldMap_ = {float(-kFieldMargin),
                 float(-kFieldMargin),
                 float(aspect + 2 * kFieldMargin),
                 float(1 + 2 * kFieldMargin),
                 float(time),
                 shapeX,
                 shapeY,
                 0};
    fieldAspect_ = aspect;
    GLint previous = 0;
    gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    if (size != fieldSize_) {
        gl_.glBindTexture(GL_TEXTURE_2D, fieldTexture_);
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, size.width(), size.height(), 0, GL_RG,
                         GL_FLOAT, nullptr);
        gl_.glBindTexture(GL_TEXTURE_2D, 0);
        fieldSize_ = size;
    }
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, fieldTarget_);
    gl_.glViewport(0, 0, size.width(), size.height());
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glDisable(GL_SCISSOR_TEST);
    vao_.bind();
    fieldPass_.program.bind();
    const std::array<float, 4> target{float(size.width()), float(size.height()), 0, 0};
    gl_.glUniform4fv(fieldPass_.sky, 1, target.data());
    gl_.glUniform4fv(fieldPass_.fieldMap, 2, fieldMap_.data());
    gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
    fieldPass_.program.release();
    vao_.release();
    gl_.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    ++fieldDrawings_;
    return true;
}

SkyGlRenderer::Program* SkyGlRenderer::partial(bool stars, bool disc) {
    const std::size_t i = (stars ? 1 : 0) + (disc ? 2 : 0);
    if (!partial_[i] && !partialFailed_[i]) {
        auto program = std::make_unique<Program>();
        const QByteArray defines = baseDefines() + "#define SKY_OBJECTS 0\n" +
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

void SkyGlRenderer::drawWith(Program& p, const SkyBuffers& buffers) {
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
    if (p.field >= 0) p.program.setUniformValue(p.field, 1);
    if (p.fieldMap >= 0) gl_.glUniform4fv(p.fieldMap, 2, fieldMap_.data());
    gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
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

void SkyGlRenderer::begin(QSize pixels) {
    gl_.glViewport(0, 0, pixels.width(), pixels.height());
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_DEPTH_TEST);
    gl_.glActiveTexture(GL_TEXTURE1);
    gl_.glBindTexture(GL_TEXTURE_2D, fieldTexture_);
    gl_.glActiveTexture(GL_TEXTURE0);
    moon_->bind(0);
    vao_.bind();
}

void SkyGlRenderer::end() {
    vao_.release();
    moon_->release(0);
    gl_.glActiveTexture(GL_TEXTURE1);
    gl_.glBindTexture(GL_TEXTURE_2D, 0);
    gl_.glActiveTexture(GL_TEXTURE0);
}

void SkyGlRenderer::drawWhole(const SkyBuffers& buffers, QSize pixels) {
    prepareField(buffers);
    begin(pixels);
    drawWith(whole_, buffers);
    end();
}

void SkyGlRenderer::drawReference(const SkyBuffers& buffers, QSize pixels) {
    if (!reference_) {
        auto program = std::make_unique<Program>();
        if (!program->build({})) return;
        reference_ = std::move(program);
    }
    begin(pixels);
    drawWith(*reference_, buffers);
    end();
}

void SkyGlRenderer::draw(const SkyBuffers& buffers, QSize pixels) {
    const auto sky = buffers.uniforms.flat();
    const auto objects = buffers.objects.objects.flat();
    // The wall (its resolve) or the chart (its pull, with bars) in this frame.
    const bool withObjects = objects[8] > 0 || (objects[1] > 0 && objects[2] > 0);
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
    prepareField(buffers);
    begin(pixels);
    drawWith(*rest, buffers);
    if (!moon.isEmpty()) {
        gl_.glEnable(GL_SCISSOR_TEST);
        gl_.glScissor(moon.x(), moon.y(), moon.width(), moon.height());
        drawWith(*square, buffers);
        gl_.glDisable(GL_SCISSOR_TEST);
    }
    end();
}

Size SkyGlRenderer::drawableSize(Size points, double scale, bool software) {
    constexpr double kCap = 2'400'000;
    return HeroSky::cappedDrawableSize(points, software ? scale * 0.5 : scale, kCap);
}

bool SkyGlRenderer::available() {
    auto& known = availability();
    if (!known) {
        // The program itself is built once, by the view that draws the sky: here only the
        // context is asked.
        OwnContext own;
        known = own.current && contextServes();
    }
    return *known;
}

void SkyGlRenderer::forgetAvailability() {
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
