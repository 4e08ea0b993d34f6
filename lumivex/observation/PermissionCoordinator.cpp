#include "lumivex/observation/PermissionCoordinator.h"

#include <algorithm>
#include <cmath>

namespace lumivex {

namespace {
using Kind = PermissionState::Kind;

TimeInterval sane(TimeInterval seconds, TimeInterval fallback) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : fallback;
}
}  // namespace

PermissionCoordinator::PermissionCoordinator(MainLoop& loop, WorkQueues& queues,
                                             UserDefaults& defaults, const Localizer& localizer,
                                             Functions functions, Options options)
    : loop_(loop),
      queue_(queues.userInitiated()),
      defaults_(defaults),
      localizer_(localizer),
      functions_(std::move(functions)),
      options_(options) {
    // Every function is needed; one left out answers that the permission cannot exist here.
    const auto missing = [reason = localizer_.text("Not available on this computer",
                                                   "Access state of a permission this app cannot "
                                                   "check")] { return State::unsupported(reason); };
    if (!functions_.screenProbe) functions_.screenProbe = missing;
    if (!functions_.screenRequest) functions_.screenRequest = missing;
    if (!functions_.openSettings) functions_.openSettings = [](Capability) { return false; };

    const Options fallback;
    options_.screenGrantWindow = sane(options_.screenGrantWindow, fallback.screenGrantWindow);
    options_.probeTimeLimit = sane(options_.probeTimeLimit, fallback.probeTimeLimit);

    const auto initial = [&](Capability capability) {
        return everGranted(capability)
                   ? State::degraded(localizer_.text(
                         "Checking access",
                         "Access state of a permission granted before, until it is checked again"))
                   : State::notRequested();
    };
    Snapshot first;
    first.screenRecording = initial(Capability::screenRecording());
    snapshot_.set(std::move(first));
}

PermissionCoordinator::~PermissionCoordinator() {
    if (watch_) watch_->timer.cancel();
    for (const auto& weak : pending_) {
        if (auto op = weak.lock()) op->deadline.cancel();
    }
}

// MARK: Probes and requests off the main loop

void PermissionCoordinator::retry(Capability capability, Completion completion) {
    start(capability, true, functions_.screenProbe, options_.probeTimeLimit, std::move(completion));
}

void PermissionCoordinator::start(Capability capability, bool retry, std::function<State()> work,
                                  TimeInterval limit, Completion completion) {
    auto op = std::make_shared<Operation>(
        Operation{capability, ++nextSequence_, retry, false, std::move(completion), TaskHandle()});
    latest_.insert_or_assign(capability, op->sequence);
    std::erase_if(pending_, [](const auto& weak) { return weak.expired(); });
    pending_.push_back(op);

    op->deadline = loop_.postAfter(limit, lifetime_.guard([this, op] { timeOut(op); }));

    // The work runs on another thread: it touches nothing of the coordinator and hands the
    // operation back to the main loop without keeping a reference of its own.
    queue_->async([work = std::move(work), op, loop = &loop_, weak = lifetime_.weak(),
                   self = this]() mutable {
        const State result = work();
        loop->post([op = std::move(op), weak, self, result] {
            if (weak.expired()) {
                // The coordinator is gone: the answer has nowhere to go, but the caller waits.
                complete(*op);
                return;
            }
            self->settle(op, result);
        });
    });
}

void PermissionCoordinator::settle(const std::shared_ptr<Operation>& op, State result) {
    op->deadline.cancel();
    if (result.is(Kind::granted)) markEverGranted(op->capability);
    // An answer that arrives after a newer probe of the same permission started tells nothing the
    // newer one will not; a late answer to the newest one replaces its time-out state.
    if (isLatest(*op)) {
        const bool keepDenied = op->retry && snapshot().screenRecording.is(Kind::denied) &&
                                result.is(Kind::notRequested);
        if (!keepDenied) store(op->capability, std::move(result));
    }
    complete(*op);
}

void PermissionCoordinator::timeOut(const std::shared_ptr<Operation>& op) {
    if (op->done) return;
    if (isLatest(*op)) store(op->capability, State::degraded(timeoutReason(op->capability)));
    complete(*op);
}

void PermissionCoordinator::complete(Operation& op) {
    if (op.done) return;
    op.done = true;
    if (auto completion = std::exchange(op.completion, nullptr)) completion();
}

bool PermissionCoordinator::isLatest(const Operation& op) const {
    const auto it = latest_.find(op.capability);
    return it != latest_.end() && it->second == op.sequence;
}

std::string PermissionCoordinator::timeoutReason(Capability) const {
    return localizer_.text("Screen capture check timed out",
                           "Access state when checking screen capture took too long");
}

// MARK: Screen Recording on the main loop

void PermissionCoordinator::requestScreenRecording(Completion completion) {
    State result = functions_.screenRequest();
    const bool granted = result.is(Kind::granted);
    const auto capability = Capability::screenRecording();
    if (granted) markEverGranted(capability);
    // Probes already in flight were asked before this answer; they do not override it.
    latest_.insert_or_assign(capability, ++nextSequence_);
    store(capability, std::move(result));
    // A desktop that cannot capture at all (unsupported) never grants later: watching would only
    // turn its reason into a refusal after the window.
    if (granted || snapshot().screenRecording.is(Kind::unsupported)) {
        if (completion) completion();
        return;
    }
    beginScreenRecordingWatch(std::move(completion));
}

void PermissionCoordinator::beginScreenRecordingWatch(Completion completion) {
    // A watch this one replaces is finished first, so its caller is not left waiting; it sees the
    // state as it stands now. (Its completion may itself start a watch: finish that one too.)
    while (watch_) {
        Watch replaced = std::move(*watch_);
        watch_.reset();
        replaced.timer.cancel();
        if (replaced.completion) replaced.completion();
    }
    watch_ = Watch{loop_.clock().elapsed() + options_.screenGrantWindow, std::move(completion),
                   TaskHandle()};
    watch_->timer = loop_.repeat(1.0, 0.0, lifetime_.guard([this] { watchFired(); }));
}

void PermissionCoordinator::watchFired() {
    if (!watch_) return;
    const State probed = functions_.screenProbe();
    if (!watch_) return;  // the probe's own callers may have ended it
    if (probed.is(Kind::granted)) {
        finishWatch(State::granted());
    } else if (loop_.clock().elapsed() >= watch_->deadline) {
        finishWatch(State::denied());
    }
}

void PermissionCoordinator::finishWatch(State result) {
    Watch finished = std::move(*watch_);
    watch_.reset();
    finished.timer.cancel();
    const auto capability = Capability::screenRecording();
    if (result.is(Kind::granted)) markEverGranted(capability);
    store(capability, std::move(result));
    if (finished.completion) finished.completion();
}

bool PermissionCoordinator::openSettings(Capability capability) const {
    return functions_.openSettings(capability);
}

// MARK: What the views ask

PermissionCoordinator::ScreenRecordingRemedy PermissionCoordinator::screenRecordingRemedy() const {
    const bool neverAsked = snapshot().screenRecording.is(Kind::notRequested);
    return neverAsked && !everGranted(Capability::screenRecording())
               ? ScreenRecordingRemedy::ask
               : ScreenRecordingRemedy::systemSettings;
}

std::vector<PermissionCapability> PermissionCoordinator::lostCapabilities() const {
    std::vector<Capability> lost;
    const auto consider = [&](Capability capability, const State& state) {
        if (everGranted(capability) && (state.is(Kind::notRequested) || state.is(Kind::denied))) {
            lost.push_back(capability);
        }
    };
    consider(Capability::screenRecording(), snapshot().screenRecording);
    return lost;
}

// MARK: Ever-granted flags and the snapshot

std::string PermissionCoordinator::everGrantedKey(Capability) {
    return std::string(kEverGrantedPrefix) + "screenRecording";
}

bool PermissionCoordinator::everGranted(Capability capability) const {
    return defaults_.boolean(everGrantedKey(capability)).value_or(false);
}

void PermissionCoordinator::markEverGranted(Capability capability) {
    // Only true is ever written, and only once.
    if (!everGranted(capability)) defaults_.setBool(everGrantedKey(capability), true);
}

void PermissionCoordinator::store(Capability, State state) {
    Snapshot next = snapshot();
    next.screenRecording = std::move(state);
    snapshot_.setIfChanged(std::move(next));
}

}  // namespace lumivex
