#include "lumivex/ui/sky/SkyGlRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <algorithm>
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

bool SkyGlRenderer::build() {
    gl_.initializeOpenGLFunctions();
    const QString name = rendererName();
    software_ = name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
    if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, shaders::heroVertex)) return false;
    if (!program_.addShaderFromSourceCode(QOpenGLShader::Fragment, shaders::heroSkyFragment))
        return false;
    if (!program_.link()) return false;
    skyLocation_ = program_.uniformLocation("uSky");
    objectsLocation_ = program_.uniformLocation("uObjects");
    barsLocation_ = program_.uniformLocation("uBars");
    paletteLocation_ = program_.uniformLocation("uPalette");
    moonLocation_ = program_.uniformLocation("uMoon");
    if (skyLocation_ < 0) return false;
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
    }
}

void SkyGlRenderer::draw(const SkyBuffers& buffers, QSize pixels) {
    gl_.glViewport(0, 0, pixels.width(), pixels.height());
    gl_.glDisable(GL_BLEND);
    gl_.glDisable(GL_DEPTH_TEST);
    program_.bind();
    const auto sky = buffers.uniforms.flat();
    const auto objects = buffers.objects.objects.flat();
    const auto bars = buffers.objects.usedBars();
    const auto palette = buffers.palette.flat();
    gl_.glUniform4fv(skyLocation_, 12, sky.data());
    if (objectsLocation_ >= 0) gl_.glUniform4fv(objectsLocation_, 12, objects.data());
    if (barsLocation_ >= 0 && !bars.empty()) {
        const auto count = std::min<GLsizei>(GLsizei(bars.size()), GLsizei(HeroSky::kMaxBars));
        gl_.glUniform4fv(barsLocation_, count, bars.front().data());
    }
    if (paletteLocation_ >= 0) gl_.glUniform4fv(paletteLocation_, 6, palette.data());
    gl_.glActiveTexture(GL_TEXTURE0);
    moon_->bind(0);
    if (moonLocation_ >= 0) program_.setUniformValue(moonLocation_, 0);
    vao_.bind();
    gl_.glDrawArrays(GL_TRIANGLES, 0, 3);
    vao_.release();
    moon_->release(0);
    program_.release();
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
