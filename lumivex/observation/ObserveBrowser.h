#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumivex/observation/CoarseVerdict.h"
#include "lumivex/observation/DetectorServices.h"

namespace lumivex::Detector {

// Reads a browser's front tab: (display name, process id, timeout in seconds) → payload or none.
using BrowserReader = std::function<std::optional<std::string>(const std::string& browser,
                                                               std::int32_t pid, double timeout)>;

// How a read ended: its observation or none, and whether the tab gave a payload at all (a tab
// whose address is no web page gives one, but no observation).
using BrowserReadDone =
    std::function<void(std::optional<BrowserObservation> observation, bool payloadRead)>;

// Observes the front tab of a browser process: the payload is read on the utility queue (by
// `reader`, or readBrowserPayload when it is empty), then on the main loop reduced to host and
// text and judged: the built-in Adult and Gambling tables first, else the classifier on text and
// host (none from it, or no classifier, gives `unknown`). The classifier may be shared by many
// reads. Called on the main loop; returns at once. `done` runs exactly once, on the main loop,
// with no observation when there was no process, no known browser, no payload or no web host.
void observeBrowser(const Services& services, const std::string& browser, std::uint64_t generation,
                    std::optional<std::int32_t> processID, double timeout,
                    std::shared_ptr<const Classifier> classifier, BrowserReader reader,
                    BrowserReadDone done);

}  // namespace lumivex::Detector
