#include "lumivex/engine/dispatch/TabSweep.h"

#include <vector>

namespace lumivex::Interrupt {

namespace {

// The items of a list reply; nothing for a failed read or any other value.
std::vector<ScriptingValue> listOf(ScriptingValue value) {
    if (value.kind != ScriptingValue::Kind::list) return {};
    return std::move(value.list);
}

// Reads a list property when the object has it.
std::vector<ScriptingValue> readList(ScriptingObject& object, std::string_view property) {
    if (!object.respondsTo(property)) return {};
    return listOf(object.get(property));
}

// Closes one matched tab; true when the close message went out (success is judged by the
// application's failure count).
bool sendClose(ScriptingObject& tab) {
    if (tab.respondsTo("close")) {
        tab.send("close");
        return true;
    }
    if (tab.respondsTo("closeSaving:savingIn:")) {
        // Saving "no", into no file.
        tab.send("closeSaving:savingIn:");
        return true;
    }
    return false;
}

void sweepWindow(ScriptingApplication& application, ScriptingObject& window,
                 const std::set<std::string>& hosts, CloseTally& tally) {
    const auto tabs = readList(window, "tabs");
    std::vector<std::size_t> matches;
    for (std::size_t index = 0; index < tabs.size(); ++index) {
        ScriptingObject* tab = tabs[index].asObject();
        const ScriptingValue address =
            tab && tab->respondsTo("URL") ? tab->get("URL") : ScriptingValue::missing();
        ++tally.tabsSeen;
        const std::string* text = address.asText();
        if (!text) {
            ++tally.unreadable;
            continue;
        }
        const auto host = sweepHost(*text);
        if (!host) {
            ++tally.noHost;
            continue;
        }
        if (closes(*host, hosts)) {
            matches.push_back(index);
            ++tally.matched;
        }
    }
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        ScriptingObject* tab = tabs[*it].asObject();
        if (!tab) {
            ++tally.failedSends;
            continue;
        }
        const int failuresBefore = application.failedEvents();
        if (!sendClose(*tab)) {
            ++tally.failedSends;
            continue;
        }
        if (application.failedEvents() == failuresBefore) ++tally.closed;
    }
}

}  // namespace

SweepResult sweepTabs(BrowserScripting& scripting, std::int32_t pid,
                      const std::set<std::string>& hosts) {
    SweepResult result;
    const auto application = scripting.application(pid);
    if (!application) return result;
    result.applicationMade = true;
    application->setTimeoutTicks(kSweepTimeoutTicks);

    CloseTally& tally = result.tally;
    for (const auto& item : readList(*application, "windows")) {
        ScriptingObject* window = item.asObject();
        if (!window) continue;
        ++tally.windows;
        sweepWindow(*application, *window, hosts, tally);
    }
    tally.failedSends += application->failedEvents();
    tally.why = application->firstFailureCode();
    return result;
}

}  // namespace lumivex::Interrupt
