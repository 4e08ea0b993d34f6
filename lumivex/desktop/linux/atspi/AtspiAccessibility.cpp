#include "lumivex/desktop/linux/atspi/AtspiAccessibility.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "lumivex/desktop/linux/atspi/AtspiBus.h"
#include "lumivex/desktop/linux/atspi/AtspiRoles.h"
#include "lumivex/observation/Characters.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr int kDefaultTimeoutMs = 1000;
constexpr std::size_t kMaxWindows = 64;
constexpr const char* kAccessibleInterface = "org.a11y.atspi.Accessible";
// How long gathering a subtree ahead of its walk may go on starting new batches.
constexpr auto kPrefetchBudget = std::chrono::milliseconds(250);
// How many new elements a round of gathering asks about: enough to share the round trips, few
// enough not to ask much past the point where the text limit is reached.
constexpr std::size_t kRoundElements = 64;
const atspi::ObjectRef kRegistryRoot{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};

// One element: an application (found by process id at each use) or an object on the bus. The
// memos are touched only under the accessibility's bus lock.
struct Node {
    std::int32_t pid = 0;
    bool application = false;
    atspi::ObjectRef ref;
    mutable std::optional<std::uint32_t> role;
    mutable std::optional<std::optional<Rect>> extents;
    mutable std::optional<bool> hiddenDocument;
    // Whether a web document says it is still loading, once its states were asked for (false
    // when they came back unreadable).
    mutable std::optional<bool> busyDocument;
    // Gathered ahead of the walk: the children (set once known), the text value (set once
    // asked: none when there is none), and whether gathering found the application silent (then
    // the element answers nothing more).
    mutable std::optional<std::vector<std::shared_ptr<Node>>> children;
    mutable std::optional<std::optional<std::string>> value;
    mutable std::optional<std::optional<std::string>> name;
    mutable std::optional<std::optional<std::string>> description;
    mutable bool unanswered = false;
};

const Node* nodeOf(const AXElement& element) {
    return static_cast<const Node*>(element.get());
}

std::shared_ptr<Node> nodeFor(std::int32_t pid, atspi::ObjectRef ref) {
    auto node = std::make_shared<Node>();
    node->pid = pid;
    node->ref = std::move(ref);
    return node;
}

AXElement elementFor(std::int32_t pid, atspi::ObjectRef ref) {
    return AXElement(std::shared_ptr<const void>(nodeFor(pid, std::move(ref))));
}

// The roles whose text the readers take: a button's text is its label.
bool isTextRoleName(std::string_view role) {
    return role == "AXHeading" || role == "AXStaticText" || role == "AXTextArea" ||
           role == "AXTextField" || role == "AXButton";
}

// The roles the readers take only the name of.
bool isNamedRoleName(std::string_view role) {
    return role == "AXLandmark";
}

// The window chrome, whose insides the readers never walk.
bool isChromeRoleName(std::string_view role) {
    return role == "AXMenuBar" || role == "AXToolbar" || role == "AXMenu" || role == "AXScrollBar";
}

// A text without the object replacement characters that stand for embedded children, trimmed.
std::string plainText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    constexpr std::string_view kReplacement = "\xEF\xBF\xBC";
    std::size_t i = 0;
    while (i < raw.size()) {
        if (raw.substr(i, kReplacement.size()) == kReplacement) {
            out += ' ';
            i += kReplacement.size();
            continue;
        }
        out += raw[i++];
    }
    const std::string clean = text::sanitizeUtf8(out);
    return std::string(text::trimmedView(clean));
}

// A text value as the readers get it: without embedded objects, trimmed, none when empty.
std::optional<std::string> valueOf(const std::optional<std::string>& raw) {
    if (!raw) return std::nullopt;
    std::string value = plainText(*raw);
    if (value.empty()) return std::nullopt;
    return value;
}

}  // namespace

struct AtspiAccessibility::State {
    struct App {
        std::int32_t pid = 0;
        std::string path;
    };

    MainLoop& main;
    Options options;
    AtspiAccessibility* owner;  // cleared by the owner's destructor, on the main loop

    mutable std::mutex busMutex;  // the connection, the application table and the memos
    std::unique_ptr<atspi::AtspiBus> bus;
    std::map<std::string, App> apps;  // by bus name; bus names are never reused
    std::map<std::int32_t, int> timeoutsMs;

    std::atomic<bool> trusted{false};
    mutable std::mutex reasonMutex;
    std::string reason;

    std::mutex watchMutex;
    std::condition_variable wake;
    bool stopping = false;
    bool checkSoon = false;
    std::thread watcher;

    State(MainLoop& m, Options o, AtspiAccessibility* self) : main(m), options(o), owner(self) {}

    int timeoutFor(std::int32_t pid) const {
        const auto it = timeoutsMs.find(pid);
        return it == timeoutsMs.end() ? kDefaultTimeoutMs : it->second;
    }

    void check(const std::shared_ptr<State>& self);
    void watch(const std::shared_ptr<State>& self);

    // Requires busMutex and a bus.
    std::optional<atspi::ObjectRef> applicationRoot(std::int32_t pid, int timeoutMs);
    void forgetApplication(const atspi::ObjectRef& root);
    std::optional<std::uint32_t> roleOf(const Node& node, int timeoutMs);
    bool isHiddenDocument(const Node& node, int timeoutMs);
    void prefetch(const Node& top, int timeoutMs);
    std::optional<AXValue> applicationAttribute(const Node& node, std::string_view name);
    std::optional<AXValue> elementAttribute(const Node& node, std::string_view name);
};

void AtspiAccessibility::State::check(const std::shared_ptr<State>& self) {
    bool up = false;
    {
        std::lock_guard lock(busMutex);
        if (bus && !bus->stillConnected()) {
            bus.reset();
            apps.clear();
        }
        up = bus != nullptr;
    }
    std::string why;
    if (!up) {
        const std::string address = atspi::accessibilityBusAddress(options.connectTimeoutMs, &why);
        std::unique_ptr<atspi::AtspiBus> fresh;
        if (!address.empty())
            fresh = atspi::AtspiBus::connect(address, options.connectTimeoutMs, &why);
        if (fresh) {
            std::lock_guard lock(busMutex);
            bus = std::move(fresh);
            up = true;
        }
    }
    {
        std::lock_guard lock(reasonMutex);
        reason = up ? std::string() : "accessibility bus unreachable: " + why;
    }
    if (trusted.exchange(up) != up) {
        std::weak_ptr<State> weak = self;
        main.post([weak] {
            if (auto state = weak.lock(); state && state->owner) state->owner->trustChanged.emit();
        });
    }
}

void AtspiAccessibility::State::watch(const std::shared_ptr<State>& self) {
    const auto interval = std::chrono::duration<double>(
        std::isfinite(options.checkInterval) && options.checkInterval > 0 ? options.checkInterval
                                                                          : 2.0);
    std::unique_lock lock(watchMutex);
    while (!stopping) {
        wake.wait_for(lock, interval, [this] { return stopping || checkSoon; });
        if (stopping) break;
        checkSoon = false;
        lock.unlock();
        check(self);
        lock.lock();
    }
}

std::optional<atspi::ObjectRef> AtspiAccessibility::State::applicationRoot(std::int32_t pid,
                                                                           int timeoutMs) {
    const auto find = [&]() -> std::optional<atspi::ObjectRef> {
        for (const auto& [name, app] : apps) {
            if (app.pid == pid) return atspi::ObjectRef{name, app.path};
        }
        return std::nullopt;
    };
    if (auto found = find()) return found;
    // Not known yet: list the registered applications and learn the new ones' processes.
    const auto listed = bus->children(kRegistryRoot, kMaxChildren, timeoutMs);
    if (!listed) return std::nullopt;
    std::map<std::string, App> fresh;
    for (const auto& ref : *listed) {
        if (const auto known = apps.find(ref.bus); known != apps.end()) {
            fresh.insert(*known);
            continue;
        }
        if (const auto process = bus->processID(ref.bus, timeoutMs)) {
            fresh[ref.bus] = App{static_cast<std::int32_t>(*process), ref.path};
        }
    }
    apps = std::move(fresh);
    return find();
}

void AtspiAccessibility::State::forgetApplication(const atspi::ObjectRef& root) {
    apps.erase(root.bus);
}

std::optional<std::uint32_t> AtspiAccessibility::State::roleOf(const Node& node, int timeoutMs) {
    if (!node.role) node.role = bus->role(node.ref, timeoutMs);
    return node.role;
}

// A web document that is not showing (a background tab) holds nothing the person sees.
bool AtspiAccessibility::State::isHiddenDocument(const Node& node, int timeoutMs) {
    if (node.hiddenDocument) return *node.hiddenDocument;
    bool hidden = false;
    if (const auto role = roleOf(node, timeoutMs); role && atspi::isWebDocumentRole(*role)) {
        const auto states = bus->states(node.ref, timeoutMs);
        hidden = states && !atspi::hasShowingState(*states);
        node.busyDocument = states && atspi::hasBusyState(*states);
    }
    node.hiddenDocument = hidden;
    return hidden;
}

// Gathers the subtree under `top` in the order the readers walk it, in rounds whose calls are sent
// together: the roles and child lists of the next elements in walking order (at most
// kRoundElements of them a round), the texts of those whose role shows a text (never of a password
// field), their names or descriptions when they have no text, the names of landmarks, the states
// of web documents (a hidden one's children are not walked). Bounded like a walk: at most
// kMaxChildren elements, no new elements once about kMaxTextCharacters characters of text are in,
// new rounds only within kPrefetchBudget, and an application that lets a call time out is asked
// nothing more. What was not gathered is read call by call when asked for.
void AtspiAccessibility::State::prefetch(const Node& top, int timeoutMs) {
    using Ask = atspi::AtspiBus::Ask;
    const auto deadline = std::chrono::steady_clock::now() + kPrefetchBudget;
    std::size_t elements = 0;
    std::size_t textCharacters = 0;

    // What each node still waits for; a node is in at most one list at a time.
    std::deque<const Node*> unvisited{&top};  // in walking order
    std::vector<const Node*> fresh;           // role (when not known) and children
    std::vector<const Node*> texts;           // a short text, or a long text's length
    std::vector<std::pair<const Node*, std::int32_t>> longTexts;  // the text up to an end
    std::vector<std::pair<const Node*, std::vector<atspi::ObjectRef>>> documents;  // states
    // The name of a text element without a text value, then its description if still nothing.
    std::vector<std::pair<const Node*, Ask>> labels;

    const auto adopt = [&](const Node& parent, const std::vector<atspi::ObjectRef>& refs,
                           std::vector<const Node*>& next) {
        // Past the limit the children are left to be read when asked for.
        if (refs.size() > kMaxChildren - elements) return;
        std::vector<std::shared_ptr<Node>> list;
        list.reserve(refs.size());
        for (const auto& ref : refs) {
            ++elements;
            list.push_back(nodeFor(parent.pid, ref));
            next.push_back(list.back().get());
        }
        parent.children = std::move(list);
    };

    for (;;) {
        fresh.clear();
        while (!unvisited.empty() && fresh.size() < kRoundElements &&
               textCharacters < kMaxTextCharacters) {
            fresh.push_back(unvisited.front());
            unvisited.pop_front();
        }
        if (fresh.empty() && texts.empty() && longTexts.empty() && documents.empty() &&
            labels.empty()) {
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) return;
        std::vector<atspi::AtspiBus::Request> requests;
        std::vector<const Node*> asked;  // whose each request is
        const auto ask = [&](const Node& node, Ask what, std::int32_t end = -1) {
            requests.push_back({node.ref, what, end});
            asked.push_back(&node);
        };
        for (const Node* node : fresh) {
            if (!node->role) ask(*node, Ask::role);
            ask(*node, Ask::children);
        }
        for (const Node* node : texts) {
            ask(*node, atspi::mayHoldLongText(*node->role) ? Ask::characterCount : Ask::text);
        }
        for (const auto& [node, end] : longTexts) ask(*node, Ask::text, end);
        for (const auto& entry : documents) ask(*entry.first, Ask::states);
        for (const auto& [node, what] : labels) ask(*node, what);

        const auto answers = bus->batch(requests, kMaxChildren, timeoutMs);
        // An element that let its time-out pass answers nothing more in this read, and once the
        // application stalls this way nothing more of the subtree is asked for.
        bool stalled = false;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (!answers[i].timedOut) continue;
            asked[i]->unanswered = true;
            stalled = true;
        }

        std::vector<const Node*> nextFresh, nextTexts;
        std::vector<std::pair<const Node*, std::int32_t>> nextLong;
        std::vector<std::pair<const Node*, std::vector<atspi::ObjectRef>>> nextDocuments;
        std::vector<std::pair<const Node*, Ask>> nextLabels;
        // A text element's value is known: without one, its name is asked for next.
        const auto valued = [&](const Node& node, std::optional<std::string> value) {
            if (value)
                textCharacters += characters::countUpTo(*value, kMaxTextCharacters);
            else if (textCharacters < kMaxTextCharacters)
                nextLabels.emplace_back(&node, Ask::name);
            node.value = std::move(value);
        };
        std::size_t at = 0;
        for (const Node* node : fresh) {
            if (!node->role) node->role = answers[at++].role;
            const auto& listed = answers[at++].children;
            if (!node->role) continue;  // unknown: read call by call when asked for
            const std::string_view role = atspi::roleName(*node->role);
            if (isTextRoleName(role) && !atspi::isPasswordRole(*node->role) &&
                textCharacters < kMaxTextCharacters) {
                nextTexts.push_back(node);
            } else if (isNamedRoleName(role) && textCharacters < kMaxTextCharacters) {
                nextLabels.emplace_back(node, Ask::name);
            }
            if (!listed || isChromeRoleName(role)) continue;
            if (atspi::isWebDocumentRole(*node->role) && !node->hiddenDocument) {
                nextDocuments.emplace_back(node, *listed);
            } else if (node->hiddenDocument && *node->hiddenDocument) {
                node->children.emplace();
            } else {
                adopt(*node, *listed, nextFresh);
            }
        }
        for (const Node* node : texts) {
            const auto& answer = answers[at++];
            if (answer.refused) {
                valued(*node, std::nullopt);
                continue;
            }
            if (atspi::mayHoldLongText(*node->role)) {
                if (!answer.characterCount) continue;
                if (*answer.characterCount <= 0) {
                    valued(*node, std::nullopt);
                    continue;
                }
                nextLong.emplace_back(node, static_cast<std::int32_t>(std::min<std::size_t>(
                                                static_cast<std::size_t>(*answer.characterCount),
                                                kMaxTextCharacters)));
                continue;
            }
            if (!answer.text) continue;
            valued(*node,
                   valueOf(std::string(characters::prefix(*answer.text, kMaxTextCharacters))));
        }
        for (const auto& [node, end] : longTexts) {
            const auto& answer = answers[at++];
            if (answer.refused) valued(*node, std::nullopt);
            if (!answer.text) continue;
            valued(*node, valueOf(answer.text));
        }
        for (const auto& [node, refs] : documents) {
            const auto& states = answers[at++].states;
            const bool hidden = states && !atspi::hasShowingState(*states);
            node->hiddenDocument = hidden;
            node->busyDocument = states && atspi::hasBusyState(*states);
            if (hidden) {
                node->children.emplace();
            } else {
                adopt(*node, refs, nextFresh);
            }
        }
        for (const auto& [node, what] : labels) {
            const auto& answer = answers[at++];
            if (!answer.string && !answer.refused) continue;
            std::optional<std::string> value;
            if (answer.string && !answer.string->empty()) {
                value = text::sanitizeUtf8(characters::prefix(*answer.string, kMaxTextCharacters));
                textCharacters += characters::countUpTo(*value, kMaxTextCharacters);
            }
            if (what == Ask::name) {
                if (!value) nextLabels.emplace_back(node, Ask::description);
                node->name = std::move(value);
            } else {
                node->description = std::move(value);
            }
        }
        unvisited.insert(unvisited.begin(), nextFresh.begin(), nextFresh.end());
        texts = std::move(nextTexts);
        longTexts = std::move(nextLong);
        documents = std::move(nextDocuments);
        labels = std::move(nextLabels);
        if (stalled) {
            for (const Node* node : unvisited) node->unanswered = true;
            for (const Node* node : texts) node->unanswered = true;
            for (const auto& entry : longTexts) entry.first->unanswered = true;
            for (const auto& entry : documents) entry.first->unanswered = true;
            for (const auto& entry : labels) entry.first->unanswered = true;
            return;
        }
    }
}

std::optional<AXValue> AtspiAccessibility::State::applicationAttribute(const Node& node,
                                                                       std::string_view name) {
    const int timeoutMs = timeoutFor(node.pid);
    if (name == "AXRole") return AXValue{std::string("AXApplication")};
    const bool windows = name == "AXWindows" || name == "AXChildren";
    if (!windows && name != "AXFocusedWindow" && name != "AXTitle") return std::nullopt;

    const auto root = applicationRoot(node.pid, timeoutMs);
    if (!root) return std::nullopt;
    if (name == "AXTitle") {
        auto title = bus->stringProperty(*root, kAccessibleInterface, "Name", timeoutMs);
        if (!title || title->empty()) return std::nullopt;
        return AXValue{text::sanitizeUtf8(*title)};
    }
    const auto children = bus->children(*root, kMaxWindows, timeoutMs);
    if (!children) {
        // Gone, or its process id now belongs to another program: learn it again next time.
        forgetApplication(*root);
        return std::nullopt;
    }
    if (name == "AXChildren") {
        std::vector<AXElement> list;
        for (const auto& child : *children) list.push_back(elementFor(node.pid, child));
        return AXValue{std::move(list)};
    }
    // The windows' states, asked together.
    std::vector<atspi::AtspiBus::Request> requests;
    requests.reserve(children->size());
    for (const auto& child : *children) requests.push_back({child, atspi::AtspiBus::Ask::states});
    const auto answers = bus->batch(requests, 0, timeoutMs);
    std::vector<AXElement> active, others;
    for (std::size_t i = 0; i < children->size(); ++i) {
        const auto& states = answers[i].states;
        const bool isActive = states && atspi::hasActiveState(*states);
        (isActive ? active : others).push_back(elementFor(node.pid, (*children)[i]));
    }
    if (name == "AXFocusedWindow") {
        if (active.empty()) return std::nullopt;
        return AXValue{active.front()};
    }
    active.insert(active.end(), others.begin(), others.end());
    return AXValue{std::move(active)};
}

std::optional<AXValue> AtspiAccessibility::State::elementAttribute(const Node& node,
                                                                   std::string_view name) {
    if (node.unanswered) return std::nullopt;
    const int timeoutMs = timeoutFor(node.pid);
    if (name == "AXRole") {
        const auto role = roleOf(node, timeoutMs);
        if (!role) return std::nullopt;
        return AXValue{std::string(atspi::roleName(*role))};
    }
    if (name == "AXTitle" || name == "AXDescription") {
        const auto& memo = name == "AXTitle" ? node.name : node.description;
        if (memo) {
            if (!*memo) return std::nullopt;
            return AXValue{**memo};
        }
        auto value = bus->stringProperty(node.ref, kAccessibleInterface,
                                         name == "AXTitle" ? "Name" : "Description", timeoutMs);
        if (!value || value->empty()) return std::nullopt;
        return AXValue{text::sanitizeUtf8(*value)};
    }
    if (name == "AXValue") {
        if (node.value) {
            if (!*node.value) return std::nullopt;
            return AXValue{**node.value};
        }
        const auto role = roleOf(node, timeoutMs);
        if (!role || atspi::isPasswordRole(*role)) return std::nullopt;
        std::optional<std::string> raw;
        if (atspi::mayHoldLongText(*role)) {
            // Asked for no more than the limit: an editor may hold megabytes.
            const auto count =
                bus->intProperty(node.ref, "org.a11y.atspi.Text", "CharacterCount", timeoutMs);
            if (!count || *count <= 0) return std::nullopt;
            const auto end = static_cast<std::int32_t>(
                std::min<std::size_t>(static_cast<std::size_t>(*count), kMaxTextCharacters));
            raw = bus->text(node.ref, 0, end, timeoutMs);
        } else {
            // A label or a paragraph: the whole text in one call, cut here.
            raw = bus->text(node.ref, 0, -1, timeoutMs);
            if (raw) raw = std::string(characters::prefix(*raw, kMaxTextCharacters));
        }
        auto value = valueOf(raw);
        if (!value) return std::nullopt;
        return AXValue{std::move(*value)};
    }
    if (name == "AXChildren") {
        if (!node.children) prefetch(node, timeoutMs);
        if (node.unanswered) return std::nullopt;
        if (node.children) {
            std::vector<AXElement> list;
            list.reserve(node.children->size());
            for (const auto& child : *node.children) {
                list.push_back(AXElement(std::shared_ptr<const void>(child)));
            }
            return AXValue{std::move(list)};
        }
        if (isHiddenDocument(node, timeoutMs)) return AXValue{std::vector<AXElement>{}};
        const auto children = bus->children(node.ref, kMaxChildren, timeoutMs);
        if (!children) return std::nullopt;
        std::vector<AXElement> list;
        list.reserve(children->size());
        for (const auto& child : *children) list.push_back(elementFor(node.pid, child));
        return AXValue{std::move(list)};
    }
    if (name == "AXPosition" || name == "AXSize") {
        if (!node.extents) node.extents = bus->extents(node.ref, timeoutMs);
        if (!*node.extents) return std::nullopt;
        const Rect& frame = **node.extents;
        if (name == "AXPosition") return AXValue{frame.origin};
        return AXValue{frame.size};
    }
    if (name == "AXElementBusy") {
        // A web document still loading: what it holds so far is not yet the page.
        const auto role = roleOf(node, timeoutMs);
        if (!role || !atspi::isWebDocumentRole(*role)) return std::nullopt;
        if (isHiddenDocument(node, timeoutMs)) return std::nullopt;
        // Known from the states that told whether the document is showing: no call of its own.
        if (!node.busyDocument) return std::nullopt;
        return AXValue{*node.busyDocument};
    }
    if (name == "AXURL") {
        const auto role = roleOf(node, timeoutMs);
        if (!role || !atspi::isWebDocumentRole(*role)) return std::nullopt;
        // A browser lists the document of every tab and marks only the front one as showing:
        // the others' addresses are not the page in front. Their states are asked again on
        // every read, never kept from an earlier one.
        if (isHiddenDocument(node, timeoutMs)) return std::nullopt;
        for (const char* key : {"DocURL", "URI"}) {
            if (auto address = bus->documentAttribute(node.ref, key, timeoutMs)) {
                return AXValue{AXURL{text::sanitizeUtf8(*address)}};
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

AtspiAccessibility::AtspiAccessibility(MainLoop& main, Options options)
    : state_(std::make_shared<State>(main, options, this)) {
    state_->check(state_);
    state_->watcher = std::thread([state = state_] { state->watch(state); });
}

AtspiAccessibility::~AtspiAccessibility() {
    {
        std::lock_guard lock(state_->watchMutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (state_->watcher.joinable()) state_->watcher.join();
    state_->owner = nullptr;
}

std::string AtspiAccessibility::untrustedReason() const {
    std::lock_guard lock(state_->reasonMutex);
    return state_->reason;
}

bool AtspiAccessibility::isProcessTrusted() const {
    return state_->trusted.load();
}

bool AtspiAccessibility::isOnBus(std::int32_t pid) {
    if (pid <= 0 || !state_->trusted.load()) return false;
    std::lock_guard lock(state_->busMutex);
    if (!state_->bus) return false;
    return state_->applicationRoot(pid, state_->timeoutFor(pid)).has_value();
}

bool AtspiAccessibility::requestTrust() {
    {
        std::lock_guard lock(state_->watchMutex);
        state_->checkSoon = true;
    }
    state_->wake.notify_all();
    return isProcessTrusted();
}

AXElement AtspiAccessibility::applicationElement(std::int32_t pid) {
    auto node = std::make_shared<Node>();
    node->pid = pid;
    node->application = true;
    return AXElement(std::shared_ptr<const void>(std::move(node)));
}

std::optional<AXValue> AtspiAccessibility::copyAttribute(const AXElement& element,
                                                         std::string_view name) {
    const Node* node = nodeOf(element);
    if (!node || !state_->trusted.load()) return std::nullopt;
    std::lock_guard lock(state_->busMutex);
    if (!state_->bus) return std::nullopt;
    return node->application ? state_->applicationAttribute(*node, name)
                             : state_->elementAttribute(*node, name);
}

bool AtspiAccessibility::setAttribute(const AXElement&, std::string_view, const AXValue&) {
    return false;
}

void AtspiAccessibility::setMessagingTimeout(const AXElement& element, double seconds) {
    const Node* node = nodeOf(element);
    if (!node || !std::isfinite(seconds) || seconds <= 0) return;
    const int ms = static_cast<int>(std::clamp(seconds, 0.001, 60.0) * 1000.0);
    std::lock_guard lock(state_->busMutex);
    state_->timeoutsMs[node->pid] = std::max(ms, 1);
}

}  // namespace lumivex
