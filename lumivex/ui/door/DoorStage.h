#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/ports/ScreenCapture.h"
#include "lumivex/platform/ports/Workspace.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/InterventionEngine.h"
#include "lumivex/present/door/DadiWindowStage.h"
#include "lumivex/present/door/DoorOverlay.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "lumivex/present/door/VeilDoorOverlay.h"
#include "lumivex/ui/door/DadiSkyBand.h"

namespace lumivex::ui {

class DadiStageRoot;

// The door on screen: the veil stage (a frameless, always-on-top tool window over every
// display, the door card on each, the keyboard on the hero's) and the chip of a grant's last
// seconds. Install it on the presenter with `presenter.setOverlay(&stage)`; it lives as long as
// the presenter uses it. Main thread only.
class DoorStage final : public DoorOverlay {
  public:
    struct Environment {
        DoorPresenter& presenter;
        const InterventionEngine& engine;
        MainLoop& loop;
        const Displays& displays;
        const Workspace& workspace;
        const ScreenCapture& capture;
        DiagnosticsLog& diagnostics;
        const Localizer& localizer;
    };

    // `sky` draws behind the door; without one the aperture opens onto a plain fill.
    explicit DoorStage(Environment environment, DadiSkyBand sky = {});
    ~DoorStage() override;
    DoorStage(const DoorStage&) = delete;
    DoorStage& operator=(const DoorStage&) = delete;

    void update() override { overlay_->update(); }
    void teardown() override { overlay_->teardown(); }
    // Takes effect for panels made from now on.
    void setSkyBand(DadiSkyBand sky);

    const DadiWindowStage& stage() const { return *stage_; }
    const VeilDoorOverlay& overlay() const { return *overlay_; }
    // The stage's windows in the order of the screens, and the chip's window while it is shown.
    std::vector<QWidget*> windows() const;
    DadiStageRoot* root(std::size_t index) const;
    QWidget* chipWindow() const;

  private:
    class Panels;
    class Chip;

    Environment env_;
    std::unique_ptr<Panels> panels_;
    std::unique_ptr<Chip> chip_;
    std::unique_ptr<DadiWindowStage> stage_;
    std::unique_ptr<VeilDoorOverlay> overlay_;
};

}  // namespace lumivex::ui
