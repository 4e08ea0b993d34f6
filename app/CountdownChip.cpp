#include "CountdownChip.h"

#include "lumivex/present/AppSettings.h"
#include "lumivex/present/tray/FocusChipSync.h"
#include "lumivex/present/tray/TrayInputs.h"
#include "lumivex/ui/chip/FocusChipPanel.h"

namespace lumivex::app {

CountdownChip::CountdownChip(Environment environment) : env_(std::move(environment)) {
    chip_ = std::make_unique<FocusChipController>(env_.loop, env_.localizer, env_.diagnostics,
                                                  ui::chip::FocusChipPanel::opener(env_.loop));
    auto post = [this](auto&&...) {
        if (syncPosted_) return;
        syncPosted_ = true;
        env_.loop.post([this] {
            syncPosted_ = false;
            sync();
        });
    };
    subscriptions_.push_back(env_.shell.chipInputChanged().subscribe(post));
    subscriptions_.push_back(
        env_.defaults.onChange(std::string(AppSettings::showNotchChip.key), post));
    subscriptions_.push_back(
        env_.defaults.onChange(std::string(AppSettings::simulatedNotch.key), post));
    sync();
}

CountdownChip::~CountdownChip() {
    subscriptions_.clear();
    chip_.reset();
}

void CountdownChip::sync() {
    if (!chip_) return;
    AppShell& shell = env_.shell;
    FocusChipCommands commands;
    commands.activateMainWindow = env_.openMain;
    commands.skipRest = [&shell] { shell.focus().skipRest(); };
    commands.answerBoundary = [&shell](const FocusBoundaryOffer& offer) {
        shell.focus().answerBoundary(offer);
    };
    syncFocusChip(
        focusChipInputs(shell, env_.defaults, builtInChipScreen(env_.displays, env_.defaults)),
        *chip_, commands, env_.localizer);
}

}  // namespace lumivex::app
