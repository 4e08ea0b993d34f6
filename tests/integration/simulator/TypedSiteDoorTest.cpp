// A site as the person types it, in each place a site is typed (a Focus's sites in Rules, the
// onboarding's exact site for Always on), to a door on a page of that site in the browser: every
// form the editors take guards the pages it names, and a form that names no site is refused with
// a line saying why.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "lumivex/model/Intent.h"
#include "lumivex/present/onboarding/AlwaysOnChoice.h"
#include "lumivex/present/rules/FocusExactRules.h"
#include "lumivex/scenario/ScenarioDesktop.h"
#include "present/shell/ShellFixture.h"

namespace lumivex::testing {
namespace {

enum class Editor { focusSites, onboardingExactSite };

struct TypedSite {
    std::string typed;
    std::string stored;  // the site the editor lists
    std::string page;    // an address of a page of it
};

struct Case {
    Editor editor;
    TypedSite site;
};

const TypedSite kSites[] = {
    {".x.com", "x.com", "https://x.com/home"},
    {".x.com", "x.com", "https://a.x.com/status/1"},
    {"x.com.", "x.com", "https://www.x.com/"},
    {".x.com.", "x.com", "https://m.x.com/"},
    {"X.COM", "x.com", "https://x.com/explore"},
    {"x.com:8080", "x.com", "http://x.com:8080/"},
    {"x.com/some/path?q=1#top", "x.com", "https://x.com/other"},
    {"HTTPS://www.X.com/", "x.com", "https://news.x.com/"},
    {"  http://.X.com:443/a  ", "x.com", "https://x.com/"},
    // An internationalised name, typed in its letters or in the ASCII form a browser gives.
    {"bücher.de", "bücher.de", "https://bücher.de/"},
    {"bücher.de", "bücher.de", "https://xn--bcher-kva.de/"},
    {" .BÜCHER.DE. ", "bücher.de", "https://shop.xn--bcher-kva.de/list"},
    {"https://xn--bcher-kva.de/list", "bücher.de", "https://www.bücher.de/"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << (c.editor == Editor::focusSites ? "Rules" : "onboarding") << " \"" << c.site.typed
         << "\" on " << c.site.page;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Editor editor : {Editor::focusSites, Editor::onboardingExactSite}) {
        for (const auto& site : kSites) out.push_back({editor, site});
    }
    return out;
}

constexpr std::int32_t kEditor = 601;
constexpr std::int32_t kFirefox = 603;

class TypedSiteDoor : public ShellFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        make();
        shell->prepareOnce();
        loop.runUntilIdle();
        guardNothing();
        // Whatever the classifier makes of a page, its site is guarded by the rule alone.
        classifier->defaultVerdict = NativeResult{
            .label = "Other", .conf = 0.9, .confirmed = true, .probs = {}, .coarse = {}};
        sim::AppScript editor;
        editor.pid = kEditor;
        editor.bundleIdentifier = "org.gnome.TextEditor";
        editor.name = "Text Editor";
        editor.window = sim::WindowScript{"notes.md", "Notes for the week.", std::nullopt, {}};
        scenarioDesktop.addApplication(editor);
        sim::AppScript firefox;
        firefox.pid = kFirefox;
        firefox.bundleIdentifier = "firefox-esr";
        firefox.name = "Firefox";
        firefox.tabURL = "https://example.org/";
        firefox.tabTitle = "Example";
        scenarioDesktop.addApplication(firefox);
        desktop.bringToFront(kEditor);
        loop.runUntilIdle();
    }

    // Types the site and adds it as the person does in `editor`; the line the editor shows.
    std::optional<std::string> type(Editor editor, const std::string& typed) {
        Intent& intent = shell->intent();
        if (editor == Editor::focusSites) {
            rules::FocusExactRules sites(
                {.intent = intent,
                 .workspace = *desktop.workspace,
                 .localizer = localizer,
                 .locale = "en_US",
                 .shownMode = [&]() -> const GuardMode& { return intent.activeMode(); },
                 .onEdited = [](const std::string&) {}});
            sites.setTypedDomain(typed);
            sites.addDomain();
            listed = sites.domains();
            return sites.siteFeedback();
        }
        onboarding::AlwaysOnChoice step({.intent = intent,
                                         .workspace = *desktop.workspace,
                                         .loop = loop,
                                         .localizer = localizer,
                                         .calendar = calendar,
                                         .onRuleAdded = [] {}});
        step.setShowsPrecisionControls(true);
        step.setDomainInput(typed);
        step.addDomain();
        listed.clear();
        for (const auto& row : step.siteRows()) listed.push_back(row.key);
        return step.targetFeedback();
    }

    // Shows the page in the browser in front; whether a door stands over it within a minute.
    bool doorOver(const std::string& page) {
        scenarioDesktop.showTab(kFirefox, page, "A page");
        desktop.bringToFront(kFirefox);
        for (int second = 0; second < 60; ++second) {
            loop.advance(1);
            loop.runUntilIdle();
            if (shell->published().interventionPhase.get().choice()) return true;
        }
        return false;
    }

    std::vector<std::string> listed;
    sim::ScenarioDesktop scenarioDesktop{desktop, {}};
};

TEST_P(TypedSiteDoor, TheTypedSiteGuardsItsPages) {
    const Case& c = GetParam();
    const auto line = type(c.editor, c.site.typed);
    EXPECT_EQ(line, std::nullopt) << *line;
    EXPECT_EQ(listed, std::vector<std::string>{c.site.stored});
    if (c.editor == Editor::focusSites) {
        shell->focus().startGuard(
            {WorkGuardContext::withoutCommitment(loop.now(), loop.now() + 3600)}, false);
        loop.runUntilIdle();
        ASSERT_EQ(shell->published().state.get(), AppState::watching)
            << shell->focus().startError().get().value_or("");
    }
    ASSERT_TRUE(doorOver(c.site.page)) << c.site.page;
    EXPECT_EQ(shell->published().interventionPhase.get().choice()->target.presentationLabel,
              "Blocked site");
}

// A case's name: its editor and its row of the table.
struct CaseName {
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        const std::string editor =
            param.param.editor == Editor::focusSites ? "rules_" : "onboarding_";
        return editor + std::to_string(param.index % std::size(kSites));
    }
};

INSTANTIATE_TEST_SUITE_P(EveryForm, TypedSiteDoor, ::testing::ValuesIn(cases()), CaseName());

}  // namespace
}  // namespace lumivex::testing
