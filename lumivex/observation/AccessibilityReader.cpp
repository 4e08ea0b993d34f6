#include "lumivex/observation/AccessibilityReader.h"

#include <algorithm>
#include <set>
#include <vector>

#include "lumivex/observation/Characters.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr double kMessagingTimeout = 0.2;
constexpr TimeInterval kWalkBudget = 0.25;
constexpr TimeInterval kReuseWindow = 12.0;
// A page that stays unread (still loading, or without text) is walked on each of its first reads,
// as long as the engine waits for it; after that, its last walk stands for 4 s, then 8, then 12 s
// at the most between walks.
constexpr int kUnreadWalks = 4;
constexpr TimeInterval kUnreadStep = 4.0;
constexpr TimeInterval kUnreadLongest = 12.0;
constexpr int kMaxNodes = 2500;
constexpr std::size_t kMaxCharacters = 3000;
constexpr std::size_t kMinLineCharacters = 2;

using Attribute = AccessibilityReader::Attribute;

std::optional<std::string> stringAttribute(const Attribute& attribute, const AXElement& e,
                                           std::string_view name) {
    auto value = attribute(e, name);
    if (!value) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&*value)) return std::move(*s);
    return std::nullopt;
}

std::optional<AXElement> elementAttribute(const Attribute& attribute, const AXElement& e,
                                          std::string_view name) {
    auto value = attribute(e, name);
    if (!value) return std::nullopt;
    if (auto* element = std::get_if<AXElement>(&*value); element && *element) return *element;
    return std::nullopt;
}

std::optional<std::vector<AXElement>> listAttribute(const Attribute& attribute, const AXElement& e,
                                                    std::string_view name) {
    auto value = attribute(e, name);
    if (!value) return std::nullopt;
    if (auto* list = std::get_if<std::vector<AXElement>>(&*value)) return std::move(*list);
    return std::nullopt;
}

bool isChromeRole(std::string_view role) {
    return role == "AXMenuBar" || role == "AXToolbar" || role == "AXMenu" || role == "AXScrollBar";
}

bool isTextRole(std::string_view role) {
    return role == "AXHeading" || role == "AXStaticText" || role == "AXTextArea" ||
           role == "AXTextField";
}

// What a person sees of a page's structure beside its text: a button's label and a landmark's
// name ("Stories", "Suggested for you"). Read on web pages only.
bool isPageLabelRole(std::string_view role) {
    return role == "AXButton" || role == "AXLandmark";
}

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The host of an address read as a URL: "scheme://[user@]host[:port]/…"; lower-cased; empty when
// the address has no scheme or no authority, or its host holds spaces or control characters.
std::string urlHost(std::string_view address) {
    if (address.empty() || !isAsciiAlpha(address.front())) return {};
    std::size_t i = 1;
    while (i < address.size() && (isAsciiAlpha(address[i]) || isAsciiDigit(address[i]) ||
                                  address[i] == '+' || address[i] == '-' || address[i] == '.')) {
        ++i;
    }
    if (i >= address.size() || address[i] != ':') return {};
    std::string_view rest = address.substr(i + 1);
    if (!rest.starts_with("//")) return {};
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return {};
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    for (const char c : host) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return {};
    }
    return text::lowercase(host);
}

struct WalkEntry {
    AXElement element;
    bool inWeb = false;
    bool inTabGroup = false;
};

}  // namespace

struct AccessibilityReader::State {
    struct Last {
        std::int32_t pid = 0;
        std::string key;
        Readout readout;
        TimeInterval at = 0;  // monotonic
    };

    // The last page walked that was not read yet, and how often it was walked in a row.
    struct Unread {
        Last walk;
        int walks = 0;
    };

    std::shared_ptr<Accessibility> accessibility;
    const Clock& clock;
    std::set<std::int32_t> manualAccessibilityEnabled;
    std::optional<Last> last;
    std::optional<Unread> unread;

    State(std::shared_ptr<Accessibility> ax, const Clock& c)
        : accessibility(std::move(ax)), clock(c) {}

    std::optional<Readout> readNow(std::int32_t pid, Attribute attribute);
};

AccessibilityReader::AccessibilityReader(std::shared_ptr<Accessibility> accessibility,
                                         std::shared_ptr<WorkQueue> queue, MainLoop& main)
    : state_(std::make_shared<State>(std::move(accessibility), main.clock())),
      queue_(std::move(queue)),
      main_(main) {}

void AccessibilityReader::read(std::int32_t pid, std::function<void(std::optional<Readout>)> done) {
    if (!state_->accessibility->isProcessTrusted()) {
        main_.post([done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    queue_->async([state = state_, pid, &main = main_, done = std::move(done)]() mutable {
        auto readout = state->readNow(pid, {});
        main.post([done = std::move(done), readout = std::move(readout)] {
            if (done) done(readout);
        });
    });
}

std::optional<AccessibilityReader::Readout> AccessibilityReader::readNow(std::int32_t pid,
                                                                         Attribute attribute) {
    return state_->readNow(pid, std::move(attribute));
}

std::optional<Rect> AccessibilityReader::elementFrame(const AXElement& element,
                                                      const Attribute& attribute) {
    const auto position = attribute(element, "AXPosition");
    const auto size = attribute(element, "AXSize");
    if (!position || !size) return std::nullopt;
    const auto* p = std::get_if<Point>(&*position);
    const auto* s = std::get_if<Size>(&*size);
    if (!p || !s) return std::nullopt;
    return Rect{*p, *s};
}

std::optional<AccessibilityReader::Readout> AccessibilityReader::State::readNow(
    std::int32_t pid, Attribute attribute) {
    Accessibility& ax = *accessibility;
    if (!attribute) {
        attribute = [ax = accessibility](const AXElement& e, std::string_view name) {
            return ax->copyAttribute(e, name);
        };
    }

    const AXElement app = ax.applicationElement(pid);
    if (!manualAccessibilityEnabled.contains(pid)) {
        ax.setAttribute(app, "AXManualAccessibility", AXValue{true});
        manualAccessibilityEnabled.insert(pid);
    }
    ax.setMessagingTimeout(app, kMessagingTimeout);

    std::optional<AXElement> window = elementAttribute(attribute, app, "AXFocusedWindow");
    if (!window) {
        const auto windows = listAttribute(attribute, app, "AXWindows");
        if (!windows || windows->empty() || !windows->front()) return std::nullopt;
        window = windows->front();
    }

    std::string title = stringAttribute(attribute, *window, "AXTitle").value_or("");
    const std::string document = stringAttribute(attribute, *window, "AXDocument").value_or("");
    std::string key = title + '\x01' + document;

    const auto reuse = [](const Last& kept) {
        Readout reused = kept.readout;
        reused.fromCache = true;
        reused.nodes = 0;
        reused.milliseconds = 0;
        return reused;
    };
    if (last && last->pid == pid && last->key == key && clock.elapsed() - last->at < kReuseWindow) {
        return reuse(*last);
    }
    if (unread && unread->walk.pid == pid && unread->walk.key == key &&
        unread->walks >= kUnreadWalks) {
        const TimeInterval gap =
            std::min(kUnreadStep * (unread->walks - kUnreadWalks + 1), kUnreadLongest);
        if (clock.elapsed() - unread->walk.at < gap) return reuse(unread->walk);
    }

    const TimeInterval start = clock.elapsed();
    std::vector<WalkEntry> stack{{*window, false, false}};
    int nodes = 0;
    std::size_t characterCount = 0;
    std::vector<Rect> chromeFrames;
    // A page's parts stand in the order they stand on the page, as a person reads them off the
    // screen; a window's other text keeps its headings first.
    std::vector<std::string> webParts, otherHeadings, otherLines;
    std::optional<std::string> pageAddress;
    std::optional<Rect> webFrame;
    bool webContent = false;
    bool busy = false;

    while (!(clock.elapsed() - start > kWalkBudget) && !stack.empty()) {
        const WalkEntry entry = std::move(stack.back());
        stack.pop_back();
        ++nodes;
        const std::string role = stringAttribute(attribute, entry.element, "AXRole").value_or("");

        if (isChromeRole(role)) {
            if (auto frame = AccessibilityReader::elementFrame(entry.element, attribute))
                chromeFrames.push_back(*frame);
        } else {
            const bool childInTabGroup = entry.inTabGroup || role == "AXTabGroup";
            if (role == "AXTabGroup") {
                if (auto frame = AccessibilityReader::elementFrame(entry.element, attribute)) {
                    chromeFrames.push_back(*frame);
                }
            }
            bool childInWeb = entry.inWeb;
            bool takesText = true;
            if (role == "AXWebArea") {
                if (!pageAddress) {
                    if (auto url = attribute(entry.element, "AXURL")) {
                        if (auto* s = std::get_if<std::string>(&*url)) {
                            pageAddress = *s;
                        } else if (auto* u = std::get_if<AXURL>(&*url)) {
                            pageAddress = u->absolute;
                        }
                    }
                }
                if (!webFrame)
                    webFrame = AccessibilityReader::elementFrame(entry.element, attribute);
                // Only the showing document answers; a background tab's says nothing.
                if (!busy) {
                    const auto loading = attribute(entry.element, "AXElementBusy");
                    const bool* flag = loading ? std::get_if<bool>(&*loading) : nullptr;
                    busy = flag && *flag;
                }
                webContent = true;
                childInWeb = true;
                takesText = false;
            } else if (!entry.inWeb && childInTabGroup) {
                takesText = false;
            }

            const bool label = entry.inWeb && isPageLabelRole(role);
            if (takesText && (isTextRole(role) || label)) {
                std::optional<std::string> value;
                // A landmark's own text is its parts', read in their turn: only its name counts.
                const bool named = role == "AXLandmark";
                for (const char* name : {"AXValue", "AXTitle", "AXDescription"}) {
                    if (named && name == std::string_view("AXValue")) continue;
                    value = stringAttribute(attribute, entry.element, name);
                    if (value) break;
                }
                const std::string raw = std::move(value).value_or(std::string());
                const std::string_view line = text::trimmedView(raw);
                const std::size_t length = characters::countUpTo(line, kMaxCharacters);
                if (length >= kMinLineCharacters) {
                    characterCount += length;
                    // Nothing past a line's first 3,000 characters can reach the joined text.
                    std::string kept(characters::prefix(line, kMaxCharacters));
                    const bool heading = role == "AXHeading";
                    auto& list = entry.inWeb ? webParts : (heading ? otherHeadings : otherLines);
                    list.push_back(std::move(kept));
                }
            }

            if (auto children = listAttribute(attribute, entry.element, "AXChildren")) {
                for (auto it = children->rbegin(); it != children->rend(); ++it) {
                    stack.push_back({std::move(*it), childInWeb, childInTabGroup});
                }
            }
        }

        if (nodes >= kMaxNodes || characterCount >= kMaxCharacters) break;
    }

    Readout readout;
    std::string joined;
    const auto join = [&joined](const std::vector<std::string>& parts) {
        for (const auto& part : parts) {
            if (!joined.empty()) joined += ' ';
            joined += part;
        }
    };
    if (webContent) {
        join(webParts);
    } else {
        join(otherHeadings);
        join(otherLines);
    }
    readout.text = text::sanitizeUtf8(characters::prefix(joined, kMaxCharacters));

    const std::string address = !document.empty() ? document : pageAddress.value_or("");
    readout.host = urlHost(address);
    readout.addressed = !address.empty();
    readout.title = std::move(title);
    readout.webContent = webContent;
    readout.busy = busy;
    readout.webFrame = webFrame;
    if (auto windowFrame = AccessibilityReader::elementFrame(*window, attribute)) {
        readout.chromeInsets = webFrame ? Detector::pageChromeInsets(*windowFrame, *webFrame)
                                        : Detector::browserChromeInsets(*windowFrame, chromeFrames);
    }
    readout.nodes = nodes;
    readout.unwalked = static_cast<int>(stack.size());
    readout.milliseconds = (clock.elapsed() - start) * 1000.0;
    readout.fromCache = false;

    // A page still loading, or one whose text has not come yet (an empty tree among them), is
    // read again next time: kept, it would stand for the page long after the page has come.
    if (!busy && !readout.text.empty()) {
        last = Last{pid, std::move(key), readout, clock.elapsed()};
        unread.reset();
    } else {
        // Walked again while the engine waits for it, then less and less often.
        const int walks =
            unread && unread->walk.pid == pid && unread->walk.key == key ? unread->walks + 1 : 1;
        unread = Unread{Last{pid, std::move(key), readout, clock.elapsed()}, walks};
    }
    return readout;
}

}  // namespace lumivex
