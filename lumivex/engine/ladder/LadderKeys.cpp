#include "lumivex/engine/ladder/LadderKeys.h"

#include <openssl/evp.h>

#include <array>
#include <optional>

#include "lumivex/model/Category.h"
#include "lumivex/platform/text/Uuid.h"

namespace lumivex {

namespace {

// The rule id of a "site:" or "app:" key, when the remainder is a UUID.
std::optional<Uuid> ruleIDAfter(std::string_view key, std::string_view prefix) {
    if (!key.starts_with(prefix)) return std::nullopt;
    return Uuid::parse(key.substr(prefix.size()));
}

std::string_view prefixFor(const Uuid& ruleID, const RuleKindLookup& ruleKind) {
    const bool app = ruleKind && ruleKind(ruleID) == TargetRuleKind::app;
    return app ? kAppKeyPrefix : kSiteKeyPrefix;
}

}  // namespace

std::string ambientKey(const InterventionTarget& target, const RuleKindLookup& ruleKind) {
    if (!target.ruleID) return target.presentationLabel;
    return std::string(prefixFor(*target.ruleID, ruleKind)) + target.ruleID->lowercased();
}

InterventionTarget exactRuleTargetForKey(std::string_view key) {
    if (const auto id = ruleIDAfter(key, kSiteKeyPrefix)) {
        return InterventionTarget(id->lowercased(), std::string(kBlockedSiteLabel), *id);
    }
    if (const auto id = ruleIDAfter(key, kAppKeyPrefix)) {
        return InterventionTarget(id->lowercased(), std::string(kBlockedAppLabel), *id);
    }
    return InterventionTarget(std::string(key));
}

EventScope ambientScope(std::string_view key) {
    if (key.starts_with(kSiteKeyPrefix)) {
        if (const auto id = ruleIDAfter(key, kSiteKeyPrefix)) return EventScope::rule(*id);
        return EventScope::category(CoarseCategoryID::blockedSite);
    }
    if (key.starts_with(kAppKeyPrefix)) {
        if (const auto id = ruleIDAfter(key, kAppKeyPrefix)) return EventScope::rule(*id);
        return EventScope::category(CoarseCategoryID::blockedApp);
    }
    // A category key is its target's label: its id is read from the key itself.
    return EventScope::category(coarseCategoryID(key));
}

std::string targetForKeyScope(const EventScope& scope, const RuleKindLookup& ruleKind) {
    if (!scope.identifier) return {};
    const std::string& identifier = *scope.identifier;
    switch (scope.kind) {
        case EventScope::Kind::rule:
            if (const auto id = Uuid::parse(identifier)) {
                return std::string(prefixFor(*id, ruleKind)) + id->lowercased();
            }
            return identifier;
        case EventScope::Kind::category:
            if (const auto target = targetFrom(scope, ruleKind)) return target->presentationLabel;
            return identifier;
        case EventScope::Kind::product:
            return identifier;
    }
    return identifier;
}

std::string stableIdentityHash(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // One-shot SHA-256 over memory fails only when the library itself is unusable; the answer
    // is then empty, and callers store and match no hashed row.
    // Fetched once: an implicit fetch on every digest costs more than the digest of a short key.
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    const EVP_MD* md = fetched ? fetched : EVP_sha256();
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, md, nullptr) != 1) {
        length = 0;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

std::string exemptionString(std::string_view key, std::string_view identity) {
    std::string out;
    out.reserve(key.size() + 1 + identity.size());
    out.append(key).append("|").append(identity);
    return out;
}

}  // namespace lumivex
