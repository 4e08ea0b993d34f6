#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumivex/classifier/ChunkAgreement.h"
#include "lumivex/classifier/accurate/HttpExchange.h"
#include "lumivex/classifier/accurate/ServerSession.h"
#include "lumivex/classifier/accurate/ServerTransport.h"
#include "lumivex/classifier/model/HeadResources.h"
#include "lumivex/platform/text/NativeResult.h"
#include "lumivex/platform/time/Clock.h"

// The accurate tier's verdict on one text: windows, one embedding per window from the server
// within one budget, the linear head on each, agreement between the windows and the coarse
// opinion of the tree ensemble.
namespace lumivex::AccurateVerdict {

inline constexpr std::size_t textLimit = 3000;     // characters of a text that are judged
inline constexpr std::size_t windowLength = 380;   // characters per window
inline constexpr std::size_t shortestWindow = 41;  // shorter windows of a longer text are dropped
inline constexpr std::size_t maxWindows = 8;
inline constexpr double budget = 8;  // seconds for all of a verdict's requests

// The text, trimmed, in windows of 380 characters (grapheme clusters). A text of at most 380
// characters is one window whatever its length; of a longer one, windows of 40 characters or
// fewer are dropped and at most the first 8 are kept.
std::vector<std::string> chunks(std::string_view text);

struct Scored {
    ChunkTop top;
    std::vector<double> probabilities;  // one per fine label
};
// The head's softmax over a unit-length embedding; none when a logit or the softmax is not finite
// or the embedding does not fit the head.
std::optional<Scored> score(const HeadResources& head, std::span<const double> unit);

// What the verdict runs on. `peer` is the server child the socket must belong to.
struct Context {
    const HeadResources* head = nullptr;  // none: the head is not loaded
    ServerSession* session = nullptr;
    ServerTransport* transport = nullptr;
    const Clock* clock = nullptr;
    std::optional<PeerIdentity> peer;
};

// Asks the session's server for the embeddings and judges them; blocks, on the tier's queue.
// None when the head is not loaded, the session ends or its child stops, the socket is refused
// (the session's `socketRefused` is set), or nothing could be scored (the session's
// `consecutiveTimeouts` goes up by one). A verdict with at least one scored item sets the count
// back to 0.
std::optional<NativeResult> run(const Context& context, std::string_view text,
                                std::string_view host);

}  // namespace lumivex::AccurateVerdict
