#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/Lifetime.h"
#include "lumivex/platform/loop/MainLoop.h"
#include "lumivex/platform/loop/Signal.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/present/Change.h"

namespace lumivex {

// The surfaces that can hold the veil stage.
enum class DadiSurfaceKind { door };

// What a surface asks of the stage. What each panel draws for the claim belongs to the panels'
// maker, which builds it for the claim's kind.
struct DadiStageClaim {
    DadiSurfaceKind kind = DadiSurfaceKind::door;
    // The screen that shows the claimant's window; none when there is none.
    std::optional<std::string> anchorDisplay;
    bool joinsAllSpaces = false;
    // Run when Escape is pressed on a stage panel.
    std::function<void()> onEscape;
};

// What the panels' root views draw: the claim, the hero display and whether the stage is on its
// way out. Told after every change.
class DadiStageModel {
  public:
    const std::optional<DadiStageClaim>& claim() const { return claim_; }
    const std::optional<std::string>& heroDisplay() const { return heroDisplay_; }
    bool closing() const { return closing_; }
    const Signal<Change>& changed() const { return changed_; }

  private:
    friend class DadiWindowStage;
    void setClaim(std::optional<DadiStageClaim> claim);
    void setHeroDisplay(std::optional<std::string> hero);
    void setClosing(bool closing);

    std::optional<DadiStageClaim> claim_;
    std::optional<std::string> heroDisplay_;
    bool closing_ = false;
    Signal<Change> changed_;
};

// One full-screen panel of the stage, as the stage drives it. Frames are in the desktop's
// points from the top left of the primary screen.
class StagePanel {
  public:
    virtual ~StagePanel() = default;
    virtual Rect frame() const = 0;
    // Moves and resizes the panel and redraws it.
    virtual void setFrame(const Rect& frame) = 0;
    virtual void setJoinsAllSpaces(bool joins) = 0;
    virtual void setEscapeHandler(std::function<void()> handler) = 0;
    virtual void setTakesMouse(bool takes) = 0;
    // In front of every window, whether or not this application is active.
    virtual void orderFront() = 0;
    // Takes the keyboard without activating the application.
    virtual void makeKey() = 0;
    // Removes the panel from the screen without animation and closes it.
    virtual void tearDown() = 0;
    // Whether the key of the desktop's own code `nativeCode` is down now, as the keyboard says
    // itself (not as far as its events have been read); none where the desktop cannot tell.
    virtual std::optional<bool> keyDown(int nativeCode) const {
        (void)nativeCode;
        return std::nullopt;
    }
};

// Makes the stage's panels: one covering `screen`, showing the stage's root view for that
// display over `model`.
class StagePanelFactory {
  public:
    virtual ~StagePanelFactory() = default;
    virtual std::unique_ptr<StagePanel> makePanel(const ScreenInfo& screen,
                                                  const DadiStageModel& model) = 0;
};

// The veil: one panel per display, raised for a claim and closed after its farewell or at
// once. Main loop only.
class DadiWindowStage {
  public:
    struct Environment {
        MainLoop& loop;
        const Displays& displays;
        DiagnosticsLog& diagnostics;
        StagePanelFactory& panels;
    };

    static constexpr TimeInterval kCloseDelay = 1.2;
    static constexpr TimeInterval kReducedMotionCloseDelay = 0.35;

    explicit DadiWindowStage(Environment environment);
    ~DadiWindowStage();
    DadiWindowStage(const DadiWindowStage&) = delete;
    DadiWindowStage& operator=(const DadiWindowStage&) = delete;

    const DadiStageModel& model() const { return model_; }
    // The kind that holds the stage; none while it is down.
    const std::optional<DadiSurfaceKind>& current() const { return current_; }
    // A release waiting for its loop turn.
    const std::optional<DadiSurfaceKind>& armedClose() const { return armedClose_; }
    void disarmClose() { armedClose_.reset(); }

    // Raises the stage for the claim, or brings the raised stage in line with it and with the
    // displays now.
    void present(const DadiStageClaim& claim);
    // Brings the raised stage in front again and gives the hero display's panel the keyboard: a
    // window activated under the stage took both. Nothing while the stage is down or closing.
    void retakeKeyboard();
    // Closes the stage with its farewell one loop turn from now, unless a claim comes first.
    void release(DadiSurfaceKind kind);
    // Closes every panel at once.
    void teardown();
    // While kept, a close whose farewell has ended waits with its panels (shrunk to a point,
    // taking no clicks) and the keyboard, and ends when the keyboard is let go: a key still held
    // from the door's answer repeats into the stage, not into the window behind.
    void keepKeyboard(bool keep);
    bool keyboardKept() const { return keyboardKept_; }
    // Whether the key of the desktop's own code is down now, asked of the hero's panel; none
    // without panels or where the desktop cannot tell.
    std::optional<bool> keyDown(int nativeCode) const;

    // The hero display's panel; failing that the first; none without panels.
    StagePanel* heroWindow() const;
    std::size_t panelCount() const { return screenfuls_.size(); }
    StagePanel* panel(std::size_t index) const { return screenfuls_.at(index).panel.get(); }
    const std::string& panelDisplay(std::size_t index) const {
        return screenfuls_.at(index).displayID;
    }
    // Whether `panel` is one of the stage's panels now.
    bool owns(const StagePanel* panel) const;

  private:
    struct Screenful {
        std::unique_ptr<StagePanel> panel;
        std::string displayID;
    };

    void beginClose();
    void log(const std::string& line) const { env_.diagnostics.append(line); }

    Environment env_;
    DadiStageModel model_;
    std::vector<Screenful> screenfuls_;
    std::optional<DadiSurfaceKind> current_;
    std::optional<DadiSurfaceKind> armedClose_;
    std::uint64_t closeToken_ = 0;
    bool keyboardKept_ = false;
    bool closeDue_ = false;  // the farewell ended while the keyboard was kept
    TaskHandle closeTask_;
    Lifetime lifetime_;  // last: dies first, so no posted release or close outlives the stage
};

}  // namespace lumivex
