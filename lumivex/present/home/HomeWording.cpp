#include "lumivex/present/home/HomeWording.h"

#include <algorithm>

#include "lumivex/theme/SkyLayout.h"
#include "lumivex/theme/SkyLook.h"

namespace lumivex::home {

ColumnGeometry columnGeometry(Size size, Insets insets) {
    const double height = insets.top + size.height + insets.bottom;
    const double r = std::clamp(0.14 * height, 60.0, 136.0);
    const double top = std::max(0.245 * height, r + 26) - r;
    return ColumnGeometry{top + 2 * r - insets.top, insets, size};
}

double textScale(double paneWidth) {
    return std::clamp((paneWidth - 560) / 444, 0.0, 1.0);
}

Rect moonTargetRect(Size area, const Insets& insets, bool open) {
    const double x = insets.leading;
    const Size pane{std::max(area.width - insets.leading - insets.trailing, 0.0), area.height};
    Rect rect = HeroSky::moonRect(pane, open ? 1 : 0, x, 0);
    rect.origin.x += x;
    return rect;
}

Theme::Appearance colourScheme(bool skyDrawn, double hour, bool review) {
    if (!skyDrawn) return Theme::Appearance::dark;
    HeroSky::Look look = HeroSky::look(hour);
    if (review) look = HeroSky::Look::lerp(look, HeroSky::nightLook, 1.0f);
    return HeroSky::relativeLuminance(look.horizonHex) > HeroSky::kLightLuminanceThreshold
               ? Theme::Appearance::light
               : Theme::Appearance::dark;
}

FocusWording wording(const HomeState& state) {
    FocusWording w;
    w.state = state.state;
    w.cycle = state.focusCycle;
    w.pausedUntil = state.pausedUntil;
    w.guardStartedAt = state.guardStartedAt;
    w.guardEndsAt = state.guardEndsAt;
    w.name = state.currentFocus ? *state.currentFocus : state.activeModeName;
    w.alwaysOn = state.alwaysOnLine;
    return w;
}

std::string alwaysOnLineWithin(const HomeState& state, const LineFits& fits,
                               const Localizer& localizer) {
    if (!fits || fits(state.alwaysOnLine)) return state.alwaysOnLine;
    const auto& names = state.alwaysOnNames;
    if (names.size() < 2) return state.alwaysOnLine;
    const std::string separator =
        localizer.text(", ",
                       "Separator between items in a short inline list, as in \"Adult, "
                       "Gambling\". Chinese and Japanese use \xE3\x80\x81 with no space.");
    std::string shortest;
    for (std::size_t shown = names.size() - 1; shown >= 1; --shown) {
        std::string listed;
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0) listed += separator;
            listed += names[i];
        }
        const auto more = static_cast<std::int64_t>(names.size() - shown) +
                          std::max<std::int64_t>(state.alwaysOnExactRules, 0);
        shortest = localizer.plural(
            "Always on \xC2\xB7 %@ and %lld more",
            "Always on's line on Home when the whole list does not fit. %1$@ is the first chosen "
            "category names joined by the list separator; %2$lld is how many more categories "
            "and exact site or app rules Always on holds. Plural on the count.",
            more, {listed, more});
        if (fits(shortest)) return shortest;
    }
    return shortest;
}

std::string statusLineText(const HomeState& state, const NotchCountdownSource& countdowns, Date at,
                           const Localizer& localizer, const Calendar& calendar,
                           const LineFits& fits) {
    const FocusWording w = wording(state);
    // A door that waits for an answer comes first: with Home in front, the person cannot see it.
    if (state.doorWaiting) {
        return localizer.format("The door for %@ waits for your answer.",
                                "Home's status line while a door is open and Home is in front "
                                "of it. %@ is what the door is about.",
                                {*state.doorWaiting});
    }
    // Paused, the Focus says so first: a Continue's countdown running on beside it would read
    // as if the Focus still watched.
    if (state.state == AppState::paused) return w.restLine(localizer, calendar);
    if (state.intentionalUseEndsAt || state.holdRunning) {
        if (const auto& countdown = countdowns.current()) return countdown->line(at, localizer);
    }
    const bool watching = state.state == AppState::watching;
    if (watching && state.focusCycle) {
        if (auto readout = w.focusReadout(at, localizer, calendar))
            return readout->head + readout->tail;
    }
    if (watching && state.guardStartedAt) {
        return w.clockText(at, *state.guardStartedAt) + std::string(FocusWording::kSeparator) +
               w.runningLabel(localizer);
    }
    if (state.state == AppState::idle) return alwaysOnLineWithin(state, fits, localizer);
    return w.restLine(localizer, calendar);
}

bool statusLineTicks(const HomeState& state) {
    if (state.state == AppState::paused) return false;
    return state.intentionalUseEndsAt || state.holdRunning ||
           (state.state == AppState::watching && state.guardStartedAt);
}

namespace {

const char* const kResumedNotice = "Your Focus came back on when Lumivex started again.";
const char* const kResumedWaitingNotice = "Your Focus came back on, still waiting for your answer.";

BannerAction recoveryAction(const PermissionCapability& capability, const Localizer& localizer) {
    // Screen capture is the only access granted per source here: a browser's page is read from
    // the accessibility bus, which the accessibility banner covers.
    return BannerAction{BannerActionKind::recoverAccess,
                        localizer.text("Allow Screen Capture…",
                                       "Button on Home's lost-access banner: asks again to capture "
                                       "the screen."),
                        capability};
}

}  // namespace

std::vector<Banner> banners(const HomeState& state, bool accessibilityTrusted,
                            const Localizer& localizer, const Calendar& calendar) {
    std::vector<Banner> rows;
    if (state.state == AppState::idle && !accessibilityTrusted) {
        rows.push_back(
            {BannerKind::accessibility,
             localizer.text("Lumivex reads best with the desktop's accessibility support on — one "
                            "grant covers every app.",
                            "Home banner while accessibility access is missing."),
             Symbol::textViewfinder,
             BannerTone::quiet,
             {{BannerActionKind::allowAccessibility,
               localizer.text("Allow…", "Button that asks for accessibility access."),
               std::nullopt}}});
    }
    if (state.notice) {
        const bool known =
            *state.notice ==
                localizer.text(
                    kResumedNotice,
                    "Home notice after Lumivex started again (relaunched, or restarted "
                    "when the display came back): the Focus that was running resumed.") ||
            *state.notice == localizer.text(kResumedWaitingNotice,
                                            "Home notice after relaunch: a Focus that "
                                            "was waiting at a block's edge resumed.");
        rows.push_back(
            {BannerKind::notice,
             *state.notice,
             known ? Symbol::checkmarkShield : Symbol::exclamationmarkArrowCirclepath,
             known ? BannerTone::calm : BannerTone::warning,
             {{BannerActionKind::dismissNotice,
               localizer.text("Dismiss", "Button that dismisses Home's notice."), std::nullopt}}});
    }
    if (!state.lostAccess.empty()) {
        Banner lost{BannerKind::lostAccess,
                    localizer.text("Lumivex no longer has access you previously granted.",
                                   "Home banner when a granted access was withdrawn."),
                    Symbol::lockRotation,
                    BannerTone::warning,
                    {}};
        for (const auto& capability : state.lostAccess)
            lost.actions.push_back(recoveryAction(capability, localizer));
        rows.push_back(std::move(lost));
    }
    // A health warning the person dismisses once seen: their settings were set aside.
    if (state.settingsWarning) {
        rows.push_back(
            {BannerKind::health,
             *state.settingsWarning,
             Symbol::exclamationmarkTriangle,
             BannerTone::warning,
             {{BannerActionKind::dismissSettingsWarning,
               localizer.text("Dismiss", "Button that dismisses Home's notice."), std::nullopt}}});
    }
    if (state.health) {
        rows.push_back({BannerKind::health,
                        *state.health,
                        Symbol::exclamationmarkTriangle,
                        BannerTone::warning,
                        {}});
    }
    const bool watching = state.state == AppState::watching;
    if (state.capabilityNotice && watching) {
        rows.push_back({BannerKind::capability,
                        *state.capabilityNotice,
                        Symbol::lockTrianglebadgeExclamationmark,
                        BannerTone::warning,
                        {{BannerActionKind::reviewAccess,
                          localizer.text("Review access", "Link on Home's capability banner."),
                          std::nullopt}}});
    }
    // Several holds at once: the status line counts down one (the grant's, or the latest hold's);
    // this row names the others, so no held target goes unsaid.
    if (state.heldTargets.size() > 1 ||
        (state.heldTargets.size() == 1 && state.intentionalUseEndsAt)) {
        const bool lineShowsAHold = !state.intentionalUseEndsAt;
        std::string names;
        for (std::size_t i = lineShowsAHold ? 1 : 0; i < state.heldTargets.size(); ++i) {
            if (!names.empty()) names += ", ";
            names += state.heldTargets[i];
        }
        rows.push_back({BannerKind::holds,
                        lineShowsAHold
                            ? localizer.format("Also held: %@",
                                               "Home row while several Leave holds run, under the "
                                               "status line's countdown of one. %@ lists the "
                                               "others, comma-separated.",
                                               {names})
                            : localizer.format("Held: %@",
                                               "Home row while Leave holds run and the status "
                                               "line counts down a Continue. %@ lists them.",
                                               {names}),
                        Symbol::lockFill,
                        BannerTone::quiet,
                        {}});
    }
    if (state.intentionalUseEndsAt && watching) {
        rows.push_back(
            {BannerKind::intentionalUse,
             localizer.format("Intentional use until %@",
                              "Home row while a Continue grant runs. %@ is its end time.",
                              {localizer.shortTime(*state.intentionalUseEndsAt, calendar)}),
             Symbol::timer,
             BannerTone::quiet,
             {{BannerActionKind::endContinue,
               localizer.text("End Continue",
                              "Button that ends the running Continue grant; the Focus goes on."),
               std::nullopt}}});
    }
    return rows;
}

GuardDot guardDot(const HomeState& state, bool reduceMotion, bool skyPaused) {
    GuardDot dot;
    const bool watching = state.state == AppState::watching;
    dot.armed = watching || state.ambientArmed;
    dot.ink = !dot.armed ? GuardDot::Ink::unarmed
                         : (watching ? GuardDot::Ink::watching : GuardDot::Ink::alwaysOn);
    dot.breathing = dot.armed && !reduceMotion && !skyPaused;
    return dot;
}

std::string buildIdentity(const std::optional<std::string>& version,
                          const std::optional<std::string>& commit) {
    return (version ? *version : std::string("?")) + std::string(FocusWording::kSeparator) +
           (commit ? *commit : std::string("?"));
}

std::string moonHint(const Localizer& localizer) {
    return localizer.text("Click the moon to choose a Focus",
                          "The moon's own line on Home, and its hover label.");
}

std::string moonLitLine(const NurtureMoon::Reading& shown, const Localizer& localizer) {
    return localizer.format("%lld of %lld days lit",
                            "The moon's line on Home: lit days toward the fixed window capacity "
                            "(\"12 of 30 days lit\").",
                            {std::int64_t(shown.marks), std::int64_t(NurtureMoon::kCapacity)});
}

std::string moonRule(const Localizer& localizer) {
    return localizer.text(
        "Lit days reflect only Lumivex's recorded observations.",
        "The moon describes recorded observations, without claiming what the person did.");
}

std::string recordExplanation(const NurtureMoon::Reading& shown, const Localizer& localizer) {
    const std::string disclosure = localizer.format(
        "The moon uses the most recent completed recorded days, up to %lld within %lld calendar "
        "days of history, not a calendar month. Today joins after it ends. Unrecorded days are "
        "skipped.\n\nDays with a recorded Always on category turn-off are included but unlit. %@ "
        "A lit day had Lumivex on, no such turn-off, and no recorded returns beyond those "
        "accounted for by Wrong call reports or a Leave hold. Leave and Continue totals do not "
        "determine whether a day is lit. At %lld lit days the moon is full; the window keeps "
        "rolling.",
        "Moon info disclosure. %1$lld is the recorded-day capacity (30); %2$lld is the history "
        "retention in calendar days (90); %3$@ is NurtureMoon.rule; %4$lld is the full-moon count "
        "(30). Wrong call and Leave name the existing actions.",
        {std::int64_t(NurtureMoon::kCapacity), std::int64_t(90), moonRule(localizer),
         std::int64_t(NurtureMoon::kCapacity)});
    if (!shown.everMarked) {
        return localizer.format(
            "No lit days recorded yet.\n\n%@",
            "Moon info before any day was marked. %@ is the recorded-day disclosure.",
            {disclosure});
    }
    if (shown.marks < 1) {
        return localizer.format("No lit days in this window, so the moon is barely lit.\n\n%@",
                                "Moon info when the current window has no marked day. %@ is the "
                                "recorded-day disclosure.",
                                {disclosure});
    }
    return localizer.format(
        "The moon is %@ lit.\n\n%@",
        "Moon info. %1$@ is the lit fraction, such as a quarter; %2$@ is the recorded-day "
        "disclosure.",
        {FocusWording::litFraction(shown.marks, NurtureMoon::kCapacity, localizer), disclosure});
}

std::string recordCaption(const NurtureMoon::Reading& shown, const Localizer& localizer) {
    return localizer.format("%lld of %lld", "The moon's count under the open moon (\"12 of 30\").",
                            {std::int64_t(shown.marks), std::int64_t(NurtureMoon::kCapacity)});
}

}  // namespace lumivex::home
