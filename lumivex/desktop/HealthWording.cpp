#include "lumivex/desktop/HealthWording.h"

#include "lumivex/observation/BrowserTable.h"

namespace lumivex {

std::string healthWording(HealthProblem problem, const Localizer& l) {
    switch (problem) {
        case HealthProblem::noDisplay:
            return l.text(
                "Lumivex cannot observe the desktop. It needs an X11 session: choose one on the "
                "login screen (on Wayland it sees only the apps that run through XWayland).",
                "Health warning: no X11 display could be opened. What is missing, then how to fix "
                "it.");
        case HealthProblem::displayLost:
            return l.text(
                "Lumivex lost the desktop's display and cannot observe it. It starts again by "
                "itself once the display is back.",
                "Health warning: the display went away while the app ran.");
        case HealthProblem::accessibilityOff:
            return l.text(
                "Lumivex can't read the text in your windows because your desktop's accessibility "
                "support is off. Turn on accessibility in your desktop's settings, then sign out "
                "and back in.",
                "Health warning: the desktop's accessibility support is off. What is missing, "
                "then how to turn it on.");
        case HealthProblem::recognitionMissing:
            return l.text(
                "Lumivex can't read text from the picture of a window because text recognition is "
                "not installed. Install the tesseract-ocr-eng package, then open Lumivex again.",
                "Health warning: text recognition (Tesseract) is missing. The package name stays "
                "as it is.");
    }
    return {};
}

std::string_view healthLogName(HealthProblem problem) {
    switch (problem) {
        case HealthProblem::noDisplay:
            return "no display";
        case HealthProblem::displayLost:
            return "display lost";
        case HealthProblem::accessibilityOff:
            return "accessibility off";
        case HealthProblem::recognitionMissing:
            return "recognition missing";
    }
    return "problem";
}

std::string browserBusStep(const std::string& browser, const Localizer& localizer) {
    if (Detector::isChromiumBased(browser)) {
        return localizer.format("Start %@ with the option --force-renderer-accessibility.",
                                "The one step that puts a Chromium-based browser's pages on the "
                                "accessibility bus; %@ is the browser's name.",
                                {browser});
    }
    return localizer.format(
        "Turn on assistive technologies in your desktop's accessibility settings, then restart %@.",
        "The one step that puts a browser on the accessibility bus; %@ is the browser's name.",
        {browser});
}

BrowserGap browserGap(BrowserReach reach, const std::string& browser, const Localizer& localizer) {
    BrowserGap gap{browser, {}, browserBusStep(browser, localizer)};
    switch (reach) {
        case BrowserReach::offBus:
            gap.text = localizer.format(
                "%@ is not on the accessibility bus, so Lumivex reads its pages from the screen, "
                "without their addresses: site rules cannot match there. %@",
                "Health line and Settings › Access: the browser in front does not share its pages "
                "over the accessibility bus; the first %@ is its name, the second the step that "
                "fixes it.",
                {browser, gap.step});
            break;
        case BrowserReach::noPages:
            gap.text = localizer.format(
                "%@ is on the accessibility bus but does not share its pages there, so Lumivex "
                "reads them from the screen, without their addresses: site rules cannot match "
                "there. %@",
                "Health line and Settings › Access: the browser in front is on the accessibility "
                "bus, but its pages are not; the first %@ is its name, the second the step that "
                "fixes it.",
                {browser, gap.step});
            break;
    }
    return gap;
}

}  // namespace lumivex
