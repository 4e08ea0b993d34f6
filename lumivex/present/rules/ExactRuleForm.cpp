#include "lumivex/present/rules/ExactRuleForm.h"

#include "lumivex/platform/text/Text.h"
#include "lumivex/present/rules/RuleFeedback.h"

namespace lumivex::rules {

namespace {

constexpr std::size_t kMaxSiteBytes = 253;

// A character as the person would name it in a refusal: a blank is "a space", the rest itself.
std::string shown(char32_t c, const Localizer& localizer) {
    if (text::isWhitespaceOrNewline(c)) {
        return localizer.text("a space", "Rules and onboarding: names a blank in a refusal.");
    }
    std::string out = "\u201C";
    text::appendUtf8(out, c);
    out += "\u201D";
    return out;
}

// What follows a scheme's "//" in a typed address, or the whole text without a scheme.
std::string_view afterScheme(std::string_view typed) {
    if (const auto scheme = typed.find("://"); scheme != std::string_view::npos) {
        typed.remove_prefix(scheme + 3);
    }
    return typed;
}

// The host part of a typed address, as written: after a scheme's "//", up to the first "/", "?"
// or "#", without a port.
std::string_view hostPart(std::string_view typed) {
    typed = afterScheme(typed);
    typed = typed.substr(0, typed.find_first_of("/?#"));
    if (const auto colon = typed.rfind(':'); colon != std::string_view::npos) {
        const std::string_view port = typed.substr(colon + 1);
        if (port.find_first_not_of("0123456789") == std::string_view::npos) {
            typed = typed.substr(0, colon);
        }
    }
    return typed;
}

}  // namespace

std::string siteRefusal(std::string_view typed, const Localizer& l) {
    const std::string sample(kSampleDomain);
    const std::string_view trimmed = text::trimmedView(typed);
    if (trimmed.empty()) {
        return l.format("Type a site to add, such as %@.",
                        "Rules and onboarding: Add was pressed with the site field empty. %@ is "
                        "a sample domain.",
                        {sample});
    }
    std::string_view host = hostPart(trimmed);
    // A leading dot is taken off as the site is read (".example.com" is example.com): what is
    // wrong lies in the rest.
    if (host.starts_with('.') && !host.starts_with("..")) host.remove_prefix(1);
    if (host.size() > kMaxSiteBytes) {
        return l.text("A site is at most 253 characters long.",
                      "Rules and onboarding: the typed site is too long.");
    }
    for (const char32_t c : text::decode(host)) {
        // Letters of any script are fine (an international name); ASCII other than letters,
        // digits, "-" and "." is not.
        const bool ascii = c < 0x80;
        if (!ascii && !text::isWhitespaceOrNewline(c)) continue;
        if (ascii && (text::isAlphanumeric(c) || c == U'-' || c == U'.')) continue;
        return l.format("A site cannot contain %@.",
                        "Rules and onboarding: the typed site holds a character no site name "
                        "holds. %@ is that character in quotes, or \u201Ca space\u201D.",
                        {shown(c, l)});
    }
    if (host.find('.') == std::string_view::npos) {
        // The site's name ends at the first "/", "?" or "#": a dot after it (as in
        // "news/example.com") is part of a page, not of the site, and the person is told so.
        const std::string_view rest = afterScheme(trimmed);
        const auto end = rest.find_first_of("/?#");
        if (end != std::string_view::npos && rest.find('.', end) != std::string_view::npos) {
            const std::string separator = shown(static_cast<char32_t>(rest[end]), l);
            if (host.empty()) {
                return l.format("A site cannot begin with %@.",
                                "Rules and onboarding: the typed site begins with \u201C/\u201D, "
                                "\u201C?\u201D or \u201C#\u201D. %@ is that character in "
                                "quotes.",
                                {separator});
            }
            return l.format("A site ends at %@, and %@ has no dot.",
                            "Rules and onboarding: the typed site's name, before the first "
                            "\u201C/\u201D, \u201C?\u201D or \u201C#\u201D, has no dot, "
                            "though the text after it has one. The first %@ is that character "
                            "in quotes, the second the name as typed, in quotes.",
                            {separator, "\u201C" + std::string(host) + "\u201D"});
        }
        return l.format("A site needs a dot, as in %@.",
                        "Rules and onboarding: the typed site has no dot. %@ is a sample domain.",
                        {sample});
    }
    if (host.find("..") != std::string_view::npos) {
        return l.text("A site cannot have two dots in a row.",
                      "Rules and onboarding: the typed site's dots are out of place.");
    }
    return l.format("Enter a site such as %@.",
                    "Rules and onboarding: the typed site could not be read. %@ is a sample "
                    "domain.",
                    {sample});
}

std::string appRefusal(std::string_view bundleIdentifier, std::string_view displayLabel,
                       const Localizer& l) {
    const std::string_view id = text::trimmedView(bundleIdentifier);
    const std::string_view label = text::trimmedView(displayLabel);
    if (label.empty() && id.empty()) {
        return l.text("Type the app\u2019s name and its id.",
                      "Rules: Add app was pressed with both app fields empty.");
    }
    if (label.empty()) {
        return l.text("Type the app\u2019s name.", "Rules: Add app was pressed without a name.");
    }
    if (text::graphemeCount(label) > AppTargetRule::kMaxLabelCharacters) {
        return l.text("An app\u2019s name is at most 80 characters long.",
                      "Rules: the typed app name is too long.");
    }
    if (id.empty()) {
        return l.text("Type the app\u2019s id, such as firefox-esr or org.gnome.TextEditor.",
                      "Rules: Add app was pressed without an app id.");
    }
    if (id.size() > AppTargetRule::kMaxBundleIdentifierBytes) {
        return l.text("An app\u2019s id is at most 255 characters long.",
                      "Rules: the typed app id is too long.");
    }
    for (const char32_t c : text::decode(id)) {
        if (text::isAlphanumeric(c) || c == U'-' || c == U'_' || c == U'.') continue;
        return l.format(
            "An app\u2019s id cannot contain %@: only letters, digits, \u201C-\u201D, "
            "\u201C_\u201D and dots.",
            "Rules: the typed app id holds a character no id holds. %@ is that "
            "character in quotes, or \u201Ca space\u201D.",
            {shown(c, l)});
    }
    if (id.front() == '.' || id.back() == '.' || id.find("..") != std::string_view::npos) {
        return l.text("An app\u2019s id cannot begin or end with a dot or have two in a row.",
                      "Rules: the typed app id's dots are out of place.");
    }
    if (!text::isValidUtf8(label)) {
        return l.text("The app\u2019s name holds characters that cannot be read.",
                      "Rules: the typed app name is not readable text.");
    }
    return l.text("That app could not be added.", "Rules and onboarding: an app was refused.");
}

ExactRuleForm::ExactRuleForm(Target target, ExactRuleWording wording, const Localizer& localizer)
    : target_(std::move(target)), wording_(std::move(wording)), localizer_(localizer) {}

bool ExactRuleForm::setTypedDomain(std::string text) {
    if (domain_ == text) return false;
    domain_ = std::move(text);
    return true;
}

bool ExactRuleForm::canAddDomain() const {
    return hasTypedText(domain_);
}

bool ExactRuleForm::setTypedBundleIdentifier(std::string text) {
    if (bundleIdentifier_ == text) return false;
    bundleIdentifier_ = std::move(text);
    return true;
}

bool ExactRuleForm::setTypedAppLabel(std::string text) {
    if (appLabel_ == text) return false;
    appLabel_ = std::move(text);
    return true;
}

std::optional<std::string> ExactRuleForm::siteLine(TargetRuleMutation result,
                                                   const std::string& typed) const {
    switch (result) {
        case TargetRuleMutation::added:
        case TargetRuleMutation::labelUpdated:
            return std::nullopt;
        case TargetRuleMutation::duplicate:
            return wording_.duplicate(TargetRuleKind::domain, typed);
        case TargetRuleMutation::invalid:
            return siteRefusal(typed, localizer_);
        case TargetRuleMutation::limitReached:
            break;
    }
    return wording_.limitReached(TargetRuleKind::domain);
}

std::optional<std::string> ExactRuleForm::appLine(TargetRuleMutation result,
                                                  std::string_view bundleIdentifier,
                                                  const std::string& label) const {
    switch (result) {
        case TargetRuleMutation::added:
        case TargetRuleMutation::labelUpdated:
            return std::nullopt;
        case TargetRuleMutation::duplicate:
            return wording_.duplicate(TargetRuleKind::app, text::trim(label));
        case TargetRuleMutation::invalid:
            return appRefusal(bundleIdentifier, label, localizer_);
        case TargetRuleMutation::limitReached:
            break;
    }
    return wording_.limitReached(TargetRuleKind::app);
}

TargetRuleMutation ExactRuleForm::addDomain() {
    const std::string typed = text::trim(domain_);
    const auto result = target_.addDomain(typed);
    siteFeedback_ = siteLine(result, typed);
    appFeedback_.reset();
    lastAddWasApp_ = false;
    if (isAccepted(result)) domain_.clear();
    return result;
}

TargetRuleMutation ExactRuleForm::addTypedApp() {
    const auto result = target_.addApp(bundleIdentifier_, appLabel_);
    appFeedback_ = appLine(result, bundleIdentifier_, appLabel_);
    siteFeedback_.reset();
    lastAddWasApp_ = true;
    if (isAccepted(result)) {
        bundleIdentifier_.clear();
        appLabel_.clear();
    }
    return result;
}

TargetRuleMutation ExactRuleForm::addApp(const RunningAppChoice& choice) {
    const auto result = target_.addApp(choice.bundleIdentifier, choice.displayLabel);
    appFeedback_ = appLine(result, choice.bundleIdentifier, choice.displayLabel);
    siteFeedback_.reset();
    lastAddWasApp_ = true;
    return result;
}

bool ExactRuleForm::clearFeedback() {
    if (!siteFeedback_ && !appFeedback_) return false;
    siteFeedback_.reset();
    appFeedback_.reset();
    return true;
}

}  // namespace lumivex::rules
