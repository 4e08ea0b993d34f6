#include "lumivex/classifier/accurate/AccurateVerdict.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "lumivex/classifier/ChunkAgreement.h"
#include "lumivex/classifier/accurate/EmbeddingsProtocol.h"
#include "lumivex/classifier/accurate/ServerContract.h"
#include "lumivex/classifier/model/CoarseTail.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex::AccurateVerdict {

std::vector<std::string> chunks(std::string_view text) {
    const std::string trimmed = text::trim(text);
    const auto bounds = text::graphemeBoundaries(trimmed);
    const std::size_t n = bounds.size() - 1;
    if (n <= windowLength) return {trimmed};
    std::vector<std::string> windows;
    for (std::size_t start = 0; start < n && windows.size() < maxWindows; start += windowLength) {
        const std::size_t end = std::min(start + windowLength, n);
        if (end - start < shortestWindow) continue;
        windows.push_back(trimmed.substr(bounds[start], bounds[end] - bounds[start]));
    }
    return windows;
}

std::optional<Scored> score(const HeadResources& head, std::span<const double> unit) {
    const std::size_t classes = head.fineLabels.size();
    if (classes == 0 || head.fineCoefficients.size() != classes ||
        head.fineIntercept.size() != classes) {
        return std::nullopt;
    }
    std::vector<double> logits(classes);
    for (std::size_t k = 0; k < classes; ++k) {
        const auto& row = head.fineCoefficients[k];
        if (row.size() != unit.size()) return std::nullopt;
        double sum = head.fineIntercept[k];
        for (std::size_t j = 0; j < unit.size(); ++j) sum += row[j] * unit[j];
        if (!std::isfinite(sum)) return std::nullopt;
        logits[k] = sum;
    }
    const double m = *std::max_element(logits.begin(), logits.end());
    double s = 0;
    std::size_t top = 0;
    for (std::size_t k = 0; k < classes; ++k) {
        logits[k] = std::exp(logits[k] - m);
        s += logits[k];
        if (logits[k] > logits[top]) top = k;
    }
    if (!std::isfinite(s) || s <= 0) return std::nullopt;
    for (auto& e : logits) e /= s;
    return Scored{ChunkTop{head.fineLabels[top], logits[top]}, std::move(logits)};
}

namespace {

// An item of at least two characters cut into ⌊c / 2⌋ characters and the rest.
std::optional<std::pair<std::string, std::string>> halves(const std::string& item) {
    const auto bounds = text::graphemeBoundaries(item);
    const std::size_t c = bounds.size() - 1;
    if (c < 2) return std::nullopt;
    const std::size_t cut = bounds[c / 2];
    return std::pair{item.substr(0, cut), item.substr(cut)};
}

std::optional<std::vector<double>> unitLength(std::vector<double> values) {
    double squares = 0;
    for (double v : values) squares += v * v;
    const double norm = std::sqrt(squares);
    if (!std::isfinite(norm) || norm <= 1e-9) return std::nullopt;
    for (auto& v : values) v /= norm;
    return values;
}

std::optional<CoarseOpinion> coarseOpinion(const HeadResources& head,
                                           const std::vector<double>& first,
                                           const std::string& title, std::string_view host) {
    if (!head.coarseEnsemble || head.coarseLabels.empty()) return std::nullopt;
    std::vector<float> input;
    input.reserve(first.size() + CoarseTail::featureCount);
    for (double v : first) input.push_back(static_cast<float>(v));
    for (float f : CoarseTail::features(title, host)) input.push_back(f);
    const auto probabilities = head.coarseEnsemble->probabilities(input);
    if (!probabilities || probabilities->empty()) return std::nullopt;
    const auto best = static_cast<std::size_t>(
        std::max_element(probabilities->begin(), probabilities->end()) - probabilities->begin());
    if (best >= head.coarseLabels.size()) return std::nullopt;
    return CoarseOpinion{head.coarseLabels[best], roundToFourPlaces((*probabilities)[best])};
}

}  // namespace

std::optional<NativeResult> run(const Context& context, std::string_view text,
                                std::string_view host) {
    if (!context.head || !context.session || !context.transport || !context.clock)
        return std::nullopt;
    const HeadResources& head = *context.head;
    ServerSession& session = *context.session;
    const double deadline = context.clock->elapsed() + budget;
    const auto windows = chunks(text);

    std::vector<ChunkTop> tops;
    std::vector<std::vector<double>> itemProbabilities;
    std::optional<std::vector<double>> first;

    for (const auto& window : windows) {
        std::deque<std::string> items{window};
        bool split = false;
        bool spent = false;
        while (!items.empty()) {
            std::string item = std::move(items.front());
            items.pop_front();
            const double left = std::max(0.0, deadline - context.clock->elapsed());
            if (left <= 0) {
                spent = true;
                break;
            }
            if (!session.isActive() || !session.childRunning()) return std::nullopt;
            ExchangeRequest request{session.socketPath,
                                    std::string(ServerContract::embeddingsMethod),
                                    std::string(ServerContract::embeddingsPath),
                                    EmbeddingsProtocol::request(item),
                                    left,
                                    context.peer};
            const SocketReply reply = context.transport->exchange(request);
            if (reply.kind == SocketReply::Kind::refused) {
                session.socketRefused = true;
                return std::nullopt;
            }
            if (reply.kind == SocketReply::Kind::failed) continue;
            if (reply.status == ServerContract::splitStatus) {
                if (!split) {
                    split = true;
                    if (auto parts = halves(item)) {
                        items.push_front(std::move(parts->second));
                        items.push_front(std::move(parts->first));
                    }
                }
                continue;
            }
            if (reply.status != 200) continue;
            auto embedding = EmbeddingsProtocol::parseEmbedding(reply.body);
            if (!embedding) continue;
            auto unit = unitLength(std::move(*embedding));
            if (!unit) continue;
            if (!first) first = *unit;
            if (auto scored = score(head, *unit)) {
                tops.push_back(std::move(scored->top));
                itemProbabilities.push_back(std::move(scored->probabilities));
            }
        }
        if (spent) break;
    }

    // Nothing scored, whether the budget ran out, exchanges failed or every reply was unusable:
    // no verdict, and one more step towards retiring a server that has stopped answering.
    if (tops.empty()) {
        session.consecutiveTimeouts += 1;
        return std::nullopt;
    }
    session.consecutiveTimeouts = 0;
    auto result = agreeOnChunks(tops);
    if (!result) return std::nullopt;
    result->conf = roundToFourPlaces(result->conf);
    result->probs = averagedProbabilities(head.fineLabels, itemProbabilities);
    if (first && !windows.empty())
        result->coarse = coarseOpinion(head, *first, windows.front(), host);
    return result;
}

}  // namespace lumivex::AccurateVerdict
