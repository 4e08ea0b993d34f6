#pragma once

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <QSize>
#include <QSurfaceFormat>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/ui/sky/SkyState.h"

class QImage;
class QOffscreenSurface;
class QOpenGLContext;

namespace lumivex::ui {

// The GL objects that draw the sky in one context: the program of "heroVertex" and
// "heroSkyFragment", the moon texture and an empty vertex array (the triangle needs no vertex
// buffer). Every frame uploads the four inputs as uniform arrays, nothing else.
class SkyGlRenderer {
  public:
    // The context format the sky asks for.
    static QSurfaceFormat surfaceFormat();
    // Made in the current context; none when the context cannot run the sky (no GL 3.3, a
    // paravirtual device, a shader that does not build).
    static std::unique_ptr<SkyGlRenderer> create();
    // Whether this machine can draw the sky with GL: a context of its own is made and asked
    // once (version, device, shader functions; the program is not built here), and the answer
    // kept in mind for the life of the process. A view whose program then fails to build falls
    // back on its own.
    static bool available();
    // Whether a view may set out to draw the sky with GL, without making a context here: the
    // answer of `available` once known; on a platform of windows on a screen (X11, Wayland) yes
    // until the view's own context says otherwise; elsewhere (offscreen, minimal) `available`.
    static bool mayBeAvailable();
    // Makes `context` on `surface` (both in the sky's format; the surface is created here) and
    // makes it current. The first context of the process lets the driver's warm-up finish first
    // (setBeforeFirstContext), and until `available` knows its answer, this context gives it.
    static bool makeContextCurrent(QOffscreenSurface& surface, QOpenGLContext& context);
    // The two halves of `makeContextCurrent`, for a context that lives on a thread of its own:
    // the surface is created on the GUI thread (after the driver's warm-up, when the display is
    // still there), the context then made current on it on the thread that draws.
    static bool prepareSurface(QOffscreenSurface& surface);
    static bool makeCurrentOn(QOffscreenSurface& surface, QOpenGLContext& context);
    // Whether the connection to the display has broken (the X server went away), asked of the
    // server (one round trip): no context is to be made or let go then, as the driver reads
    // answers that never come and fails on them. Qt ends or restarts the process soon after,
    // but a context may be due before it notices.
    static bool displayLost();
    // Forgets the answer of `available` (tests that change the platform).
    static void forgetAvailability();
    // Called once, before the first context is made (by `available` or a view): whoever is getting
    // the GL driver ready elsewhere (the app loads it on a thread of its own) lets that finish
    // first.
    static void setBeforeFirstContext(std::function<void()> wait);
    // Whoever gets the driver ready elsewhere says here whether that is still going on; a view
    // then asks for its context again a little later rather than wait for it on the main thread.
    static void setDriverLoading(std::function<bool()> loading);
    // Whether the first context is still to wait for the driver's warm-up.
    static bool driverLoading();

    // Mesa's software renderer (llvmpipe) starts a render thread per core by default, which for
    // the sky's small soft frames costs more in waking and handing over than it saves: unless the
    // person chose a number (LP_NUM_THREADS), the frames are drawn on the thread that asks for
    // them. Sets the process's environment: call it at the start of main(), before any thread and
    // before the GL driver loads. Drivers other than llvmpipe do not read it.
    static void chooseSoftwareRenderThreads();

    ~SkyGlRenderer();
    SkyGlRenderer(const SkyGlRenderer&) = delete;
    SkyGlRenderer& operator=(const SkyGlRenderer&) = delete;

    // Whether the context draws in software (Mesa's llvmpipe, softpipe), where every pixel costs
    // processor time.
    bool isSoftware() const { return software_; }
    // The drawable of a view: at most 2,400,000 pixels, and a quarter of that area in software,
    // where the soft sky is drawn at half the resolution and scaled up.
    static Size drawableSize(Size points, double scale, bool software);

    // Draws one frame into the bound framebuffer's `pixels`: on a GPU, and in software for the
    // still moon image, in parts (`drawInParts`); in software otherwise in two layers
    // (`drawLayered`, the soft one at a third of the size each way).
    void draw(const SkyBuffers& buffers, QSize pixels);
    // A frame without the wall and Review's chart is drawn by programs built without them (and
    // without the stars by day): all but the moon's square without the moon's disc, and that
    // square with it. The pixels are those of the whole program everywhere.
    void drawInParts(const SkyBuffers& buffers, QSize pixels);
    // Draws with the whole program only (for comparing with `draw`).
    void drawWhole(const SkyBuffers& buffers, QSize pixels);
    // Draws the sky in two layers: the soft one (the gradient and glow, the clouds, the halo and
    // aureole) at 1/`divisor` of `pixels` each way into a target of its own, then, at `pixels`
    // into the bound framebuffer, that layer scaled up with what must stay sharp over it (the
    // stars, the moon's disc, the wall and chart, the grain). The noise of the clouds, most of
    // a frame's work, is then computed for a ninth of the pixels at a divisor of 3. At a
    // divisor of 1 the pixels are those of the whole program. False when its programs or its
    // target cannot be made here: nothing is drawn then.
    bool drawLayered(const SkyBuffers& buffers, QSize pixels, int divisor);
    // The divisor `draw` gives the soft layer in software.
    static constexpr int kSoftLayerDivisor = 3;
    // The soft layer moves at rest only with the clouds' drift, less than a pixel of the view in
    // a beat: a frame that differs from the one before it by the time alone, at most this much
    // later, shows the soft layer drawn for that frame, and the next frame draws it again. At 10
    // frames a second the clouds then move five times a second and the rest as before.
    static constexpr float kSoftLayerHold = 0.15f;
    // How many frames of `drawLayered` drew the soft layer, and how many showed it again.
    int softLayersDrawn() const { return softDraws_; }
    int softLayersShownAgain() const { return softReuses_; }
    // The uniform array locations of the whole program, for checks of what reached it.
    GLuint programId() const { return whole_.program.programId(); }
    int location(const char* name) const { return whole_.program.uniformLocation(name); }
    QOpenGLExtraFunctions& gl() { return gl_; }

  private:
    // A program of the sky's source, with its uniform arrays' locations.
    struct Program {
        QOpenGLShaderProgram program;
        int sky = -1;
        int objects = -1;
        int bars = -1;
        int palette = -1;
        int moon = -1;
        int soft = -1;
        int softScale = -1;
        // `defines` go into the fragment shader, `vertexDefines` into the vertex shader; a
        // program that reads no uSky is asked for with `readsSky` false.
        bool build(const QByteArray& defines, const QByteArray& vertexDefines = {},
                   bool readsSky = true);
    };

    SkyGlRenderer() = default;
    bool build();
    // The program without the objects (the wall and the chart), with or without the stars and
    // the moon's disc: built at first use, none when it does not build.
    Program* partial(bool stars, bool disc);
    // The layers' programs, built at first use; none when one does not build.
    Program* softLayer();
    Program* sharpLayer(bool stars, bool disc, bool objects);
    // The soft layer's target at `size` (a half-float texture, so the glow above 1 and the
    // dark sky's fine steps survive to the exposure and the grain); false when it cannot be made.
    bool softTarget(QSize size);
    // Whether the soft layer in its target may be shown again for a frame drawn from `sky` and
    // `palette`; otherwise notes them as what it is drawn from next.
    bool softLayerHolds(const std::array<float, 48>& sky, const std::array<float, 24>& palette,
                        QSize size);
    // The stars of a view `res` wide and high, for drawing them apart over the sharp layer: their
    // cells and hashes, found once for a grid by the program's own hash on this renderer, in
    // `starBuffer_`. False where they cannot be (a grid too wide, a program or target that cannot
    // be made): the sharp layer draws the stars then.
    bool starsApart(float width, float height);
    void drawWith(Program& program, const SkyBuffers& buffers, float scaleX = 1, float scaleY = 1,
                  GLsizei vertices = 3);

    QOpenGLExtraFunctions gl_;
    Program whole_;
    std::array<std::unique_ptr<Program>, 4> partial_;
    std::array<bool, 4> partialFailed_{};
    std::unique_ptr<Program> soft_;
    bool softFailed_ = false;
    std::array<std::unique_ptr<Program>, 8> sharp_;
    std::array<bool, 8> sharpFailed_{};
    GLuint softFramebuffer_ = 0;
    GLuint softTexture_ = 0;
    QSize softSize_;
    bool softTargetFailed_ = false;
    // What the soft layer in its target was drawn from, and whether a frame showed it again.
    struct SoftLayerDrawn {
        std::array<float, 48> sky{};
        std::array<float, 24> palette{};
        QSize size;
        bool valid = false;
        bool shownAgain = false;
    } softDrawn_;
    int softDraws_ = 0;
    int softReuses_ = 0;
    std::unique_ptr<Program> starCells_;
    std::unique_ptr<Program> starQuads_;
    bool starsFailed_ = false;
    GLuint starBuffer_ = 0;
    GLsizei starVertices_ = 0;
    int starColumns_ = 0;  // the grid's width that `starBuffer_` holds the stars of
    std::unique_ptr<QOpenGLTexture> moon_;
    QOpenGLVertexArrayObject vao_;
    bool software_ = false;
};

// The still moon image of Part of the sky: `diameter` points at `scale` pixels per point, drawn
// by the sky's own program in a context of its own, for a view outside the sky. None where GL
// cannot draw the sky. It waits for the GPU.
std::optional<QImage> moonGlyphImage(const HeroSkyMoonState& moon, const HeroSky::Look& look,
                                     double diameter, double scale);

}  // namespace lumivex::ui
