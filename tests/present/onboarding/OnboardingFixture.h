#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivex/model/Intent.h"
#include "lumivex/observation/PermissionCoordinator.h"
#include "lumivex/platform/simulated/SimulatedAccessibility.h"
#include "lumivex/present/onboarding/OnboardingModel.h"
#include "present/door/DoorFixture.h"

namespace lumivex::testing {

// The onboarding model over the door fixture's presenter and desktop, an Always on store on the
// same virtual clock, a permission coordinator whose system answers come from `screen*` fields,
// and a scripted accessibility trust. `relaunch()` makes a new model over the same defaults.
class OnboardingTest : public DoorTest {
  protected:
    OnboardingTest() {
        accessibility.setTrusted(false);
        intent = std::make_unique<Intent>(defaults, loop.clock(), localizer);
        permissions = std::make_unique<PermissionCoordinator>(
            loop, queues, defaults, localizer,
            PermissionCoordinator::Functions{[this] { return screenProbe; },
                                             [this] {
                                                 ++screenRequests;
                                                 return screenRequest;
                                             },
                                             [this](PermissionCapability) {
                                                 ++settingsOpened;
                                                 return settingsOpen;
                                             }});
        makeModel();
    }
    ~OnboardingTest() override {
        model.reset();
        permissions.reset();
        intent.reset();
    }

    void makeModel(bool reduceMotion = false) {
        model.reset();
        model =
            std::make_unique<onboarding::OnboardingModel>(onboarding::OnboardingModel::Environment{
                *intent, *permissions, *presenter, accessibility, workspace, defaults, loop,
                localizer, calendar, [this](bool left) { outcomes.push_back(left); },
                [this] { ++finishes; }, [this] { ++quits; }, reduceMotion,
                [this] {
                    ++accessibilitySettingsOpens;
                    return accessibilitySettingsOpen;
                }});
    }
    void relaunch() { makeModel(); }

    // Puts the model on a step the way the person gets there.
    void goTo(onboarding::Step step) { model->advance(step); }

    SimulatedAccessibility accessibility;
    LoopWorkQueues queues{loop};
    PermissionState screenProbe = PermissionState::notRequested();
    PermissionState screenRequest = PermissionState::notRequested();
    bool settingsOpen = true;
    bool accessibilitySettingsOpen = true;
    int accessibilitySettingsOpens = 0;
    int screenRequests = 0;
    int settingsOpened = 0;
    std::unique_ptr<Intent> intent;
    std::unique_ptr<PermissionCoordinator> permissions;
    std::unique_ptr<onboarding::OnboardingModel> model;
    std::vector<bool> outcomes;
    int finishes = 0;
    int quits = 0;
};

}  // namespace lumivex::testing
