// The running Focus: what its links do.

#include "lumivex/present/launcher/LauncherModel.h"

namespace lumivex::launcher {

void LauncherModel::perform(const RunningLink& link) {
    auto& host = env_.host;
    switch (link.action) {
        case RunningLink::Action::resume:
            host.resume();
            return;
        case RunningLink::Action::pause:
            host.pause();
            return;
        case RunningLink::Action::skipRest:
            host.skipRest();
            return;
        case RunningLink::Action::restNow:
            host.restNow();
            return;
        case RunningLink::Action::extendFocus:
            host.extendFocus();
            return;
        case RunningLink::Action::answer:
            if (!link.offer) return;
            // Minutes still being typed are the answer's minutes.
            boundary_.keepTyped();
            host.answerBoundary(*link.offer);
            return;
        case RunningLink::Action::endFocus:
            host.endGuard();
            return;
    }
}

}  // namespace lumivex::launcher
