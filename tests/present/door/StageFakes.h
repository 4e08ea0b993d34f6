#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lumivex/present/door/DadiWindowStage.h"
#include "lumivex/present/door/VeilDoorOverlay.h"

namespace lumivex::testing {

// What the stage did to its panels, one shared record for every panel it made.
struct PanelRecord {
    int made = 0;
    int tornDown = 0;
    int keyed = 0;
    int moved = 0;
    std::vector<std::string> keyedDisplays;
    // The keys the keyboard says are down (by their desktop's codes); none: it cannot tell.
    std::optional<std::set<int>> keysDown;
};

class FakeStagePanel final : public StagePanel {
  public:
    FakeStagePanel(PanelRecord& record, ScreenInfo screen)
        : record_(record), screen_(std::move(screen)), frame_(screen_.frame) {}
    Rect frame() const override { return frame_; }
    void setFrame(const Rect& frame) override {
        frame_ = frame;
        ++record_.moved;
    }
    void setJoinsAllSpaces(bool joins) override { joinsAllSpaces = joins; }
    void setEscapeHandler(std::function<void()> handler) override { escape = std::move(handler); }
    void setTakesMouse(bool takes) override { takesMouse = takes; }
    void orderFront() override {}
    void makeKey() override {
        ++record_.keyed;
        record_.keyedDisplays.push_back(screen_.id);
    }
    void tearDown() override { ++record_.tornDown; }
    std::optional<bool> keyDown(int nativeCode) const override {
        if (!record_.keysDown) return std::nullopt;
        return record_.keysDown->contains(nativeCode);
    }

    bool joinsAllSpaces = true;
    bool takesMouse = false;
    std::function<void()> escape;

  private:
    PanelRecord& record_;
    ScreenInfo screen_;
    Rect frame_;
};

class FakePanelFactory final : public StagePanelFactory {
  public:
    std::unique_ptr<StagePanel> makePanel(const ScreenInfo& screen,
                                          const DadiStageModel&) override {
        ++record.made;
        return std::make_unique<FakeStagePanel>(record, screen);
    }
    PanelRecord record;
};

class FakeChipPanels final : public DoorChipPanels {
  public:
    void show(const Rect& frame) override {
        this->frame = frame;
        isShown = true;
        ++shows;
    }
    void close() override { isShown = false; }
    bool shown() const override { return isShown; }
    Rect frame;
    bool isShown = false;
    int shows = 0;
};

}  // namespace lumivex::testing
