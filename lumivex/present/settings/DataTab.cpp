#include "lumivex/present/settings/DataTab.h"

namespace lumivex {

std::optional<std::string> DataTab::warning(const Inputs& in) {
    if (in.persistenceWarning) return in.persistenceWarning;
    return in.loadWarning;
}

std::vector<DataTab::Deletion> DataTab::buttons(const Inputs& in) {
    std::vector<Deletion> result{Deletion::history};
    if (in.legacyHistoryPresent) result.push_back(Deletion::legacyHistory);
    result.push_back(Deletion::focuses);
    result.push_back(Deletion::rules);
    if (in.legacyDeclarationsPresent) result.push_back(Deletion::declarations);
    return result;
}

std::string DataTab::buttonTitle(Deletion d) const {
    const char* comment = "Settings › Data: a deletion button; a confirmation follows.";
    switch (d) {
        case Deletion::history:
            return localizer_.text("Delete beta intervention history\xE2\x80\xA6", comment);
        case Deletion::legacyHistory:
            return localizer_.text("Move older pre-beta history to Trash\xE2\x80\xA6", comment);
        case Deletion::focuses:
            return localizer_.text("Delete current and recent focuses\xE2\x80\xA6", comment);
        case Deletion::rules:
            return localizer_.text("Delete all target rules\xE2\x80\xA6", comment);
        case Deletion::declarations:
            return localizer_.text("Delete older declaration text\xE2\x80\xA6", comment);
    }
    return {};
}

DataTab::Confirmation DataTab::confirmation(Deletion d) const {
    const char* comment = "Settings › Data: the confirmation of a deletion.";
    auto t = [&](const char* s) { return localizer_.text(s, comment); };
    switch (d) {
        case Deletion::history:
            return {t("Delete beta intervention history?"), t("Delete intervention history"),
                    t("This removes the record of when the guard interrupted you. Focus text and "
                      "target rules stay.")};
        case Deletion::focuses:
            return {t("Delete current and recent focuses?"), t("Delete focuses"),
                    t("This clears the current focus and any recent ones kept for reuse. Target "
                      "rules and Focuses are untouched.")};
        case Deletion::legacyHistory:
            return {t("Move older pre-beta history to Trash?"), t("Move older history to Trash"),
                    t("Left over from a previous build. Moving it to Trash is recoverable until "
                      "Trash is emptied.")};
        case Deletion::rules:
            return {t("Delete every target rule?"), t("Delete all target rules"),
                    t("This clears the categories, sites, and apps of every Focus. The Focuses "
                      "themselves remain. A Focus becomes inert until you choose a new target.")};
        case Deletion::declarations:
            return {t("Delete older declaration text?"), t("Delete older declarations"),
                    t("Left over from a previous build.")};
    }
    return {};
}

void DataTab::confirm() {
    if (!pending_) return;
    const Deletion d = *pending_;
    pending_.reset();
    const std::function<void()>* action = nullptr;
    switch (d) {
        case Deletion::history:
            action = &actions_.deleteHistory;
            break;
        case Deletion::legacyHistory:
            action = &actions_.moveLegacyHistoryToTrash;
            break;
        case Deletion::focuses:
            action = &actions_.deleteFocuses;
            break;
        case Deletion::rules:
            action = &actions_.deleteRules;
            break;
        case Deletion::declarations:
            action = &actions_.deleteDeclarations;
            break;
    }
    if (action && *action) (*action)();
}

std::string AboutTab::version(const std::optional<std::string>& buildVersion) {
    if (buildVersion && !buildVersion->empty()) return *buildVersion;
    return "Beta";
}

std::string AboutTab::compatibility(const Localizer& localizer) {
    return localizer.text("Linux desktop \xC2\xB7 X11 session",
                          "Settings › About: what the app runs on.");
}

std::string AboutTab::browsers(const Localizer& localizer) {
    return localizer.text("Any browser: its page from the accessibility bus or the screen",
                          "Settings › About: which browsers the app reads, and how.");
}

std::string AboutTab::coreBoundary(const Localizer& localizer) {
    return localizer.text("Leave, recovery, and deletion always stay available.",
                          "Settings › About: what always stays available.");
}

}  // namespace lumivex
