#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/loop/ManualLoop.h"
#include "lumivex/platform/loop/WorkQueue.h"
#include "lumivex/platform/ports/Displays.h"
#include "lumivex/platform/simulated/SimulatedScreenCapture.h"
#include "lumivex/platform/simulated/SimulatedWorkspace.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/platform/time/Calendar.h"
#include "lumivex/present/door/DoorPresenter.h"
#include "support/FakeInterventionEngine.h"
#include "support/PresenterWorld.h"

namespace lumivex::testing {

inline constexpr double kStart = 1'800'000'000;

class CountingOverlay final : public DoorOverlay {
  public:
    void update() override { ++updates; }
    void teardown() override { ++teardowns; }
    int updates = 0;
    int teardowns = 0;
};

// A door presenter over a scripted engine and a scripted desktop. The engine closes the choice
// (publishes watching) on every Leave, Wrong call and accepted Continue, and counts the door's
// grants as the real one does.
class DoorTest : public ::testing::Test, protected lumivex::testing::PresenterWorld {
  protected:
    DoorTest() {
        UuidSource::setShared(std::make_shared<SequenceUuidSource>(500));
        engine.reply = [this](const InterventionAction& action) {
            const auto* accepted = action.as<InterventionAction::ContinueIntentionally>();
            if (action.as<InterventionAction::Leave>() ||
                action.as<InterventionAction::WrongCall>() ||
                (accepted && !text::trim(accepted->intent).empty())) {
                engine.publishPhase(InterventionPhase::watching());
            }
            return std::vector<InterventionEffect>{};
        };
        displays.screenList = {
            ScreenInfo{"main", Rect(0, 0, 1440, 900), Rect(0, 25, 1440, 875), true, 2},
            ScreenInfo{"right", Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1080), false, 1}};
        launch();
    }
    ~DoorTest() override {
        presenter.reset();
        UuidSource::setShared(nullptr);
    }

    void launch() {
        presenter.reset();
        presenter = std::make_unique<DoorPresenter>(
            DoorPresenter::Environment{engine, loop, localizer, log, workspace, capture, displays});
        presenter->setOverlay(&overlay);
        loop.runUntilIdle();
    }

    Date at(double seconds) const { return Date::fromUnix(kStart + seconds); }
    void advanceTo(double seconds) { loop.advanceTo(at(seconds)); }

    void openDoor(const InterventionTarget& target, DadiReason reason = DadiReason::firstContact(),
                  std::optional<Date> heldUntil = std::nullopt) {
        auto context = contextFor(target, InterventionPresentationSurface::door, reason);
        context.heldUntil = heldUntil;
        engine.publishPhase(InterventionPhase::choosing(context));
        loop.runUntilIdle();
    }
    const DoorPresenter::Card* card() const {
        const auto& state = presenter->card();
        return state ? std::get_if<DoorPresenter::Card>(&*state) : nullptr;
    }
    const DoorPresenter::TypedReason* strip() const {
        const auto& state = presenter->card();
        return state ? std::get_if<DoorPresenter::TypedReason>(&*state) : nullptr;
    }

    SimulatedWorkspace workspace;
    SimulatedScreenCapture capture{std::make_shared<LoopWorkQueue>(loop, "capture")};
    FakeInterventionEngine engine;
    CountingOverlay overlay;
    std::unique_ptr<DoorPresenter> presenter;
};

}  // namespace lumivex::testing
