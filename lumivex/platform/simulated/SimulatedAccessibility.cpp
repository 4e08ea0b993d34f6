#include "lumivex/platform/simulated/SimulatedAccessibility.h"

namespace lumivex {

SimulatedAccessibility::NodePtr SimulatedAccessibility::element(std::string role) {
    auto node = std::make_shared<Node>();
    if (!role.empty()) node->attributes["AXRole"] = std::move(role);
    return node;
}

SimulatedAccessibility::NodePtr SimulatedAccessibility::text(std::string role, std::string value) {
    auto node = element(std::move(role));
    node->attributes["AXValue"] = std::move(value);
    return node;
}

SimulatedAccessibility::NodePtr SimulatedAccessibility::application(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    auto& app = applications_[pid];
    if (!app) {
        app = element("AXApplication");
        app->pid = pid;
    }
    return app;
}

SimulatedAccessibility::NodePtr SimulatedAccessibility::setFocusedWindow(std::int32_t pid,
                                                                         NodePtr window) {
    auto app = application(pid);
    std::lock_guard lock(mutex_);
    app->attributes["AXFocusedWindow"] = elementFor(window);
    app->attributes["AXWindows"] = std::vector<AXElement>{elementFor(window)};
    return window;
}

void SimulatedAccessibility::setTrusted(bool trusted) {
    bool changed;
    {
        std::lock_guard lock(mutex_);
        changed = trusted_ != trusted;
        trusted_ = trusted;
    }
    if (changed) trustChanged.emit();
}

void SimulatedAccessibility::setTrustedAfterRequest(bool trusted) {
    std::lock_guard lock(mutex_);
    trustedAfterRequest_ = trusted;
}

void SimulatedAccessibility::setOnCopy(std::function<void(std::string_view)> hook) {
    std::lock_guard lock(mutex_);
    onCopy_ = std::move(hook);
}

std::size_t SimulatedAccessibility::copyCount() const {
    std::lock_guard lock(mutex_);
    return copies_;
}

std::size_t SimulatedAccessibility::trustRequests() const {
    std::lock_guard lock(mutex_);
    return trustRequests_;
}

std::vector<std::pair<std::int32_t, std::string>> SimulatedAccessibility::attributeSets() const {
    std::lock_guard lock(mutex_);
    return sets_;
}

std::vector<std::pair<std::int32_t, double>> SimulatedAccessibility::messagingTimeouts() const {
    std::lock_guard lock(mutex_);
    return timeouts_;
}

bool SimulatedAccessibility::isProcessTrusted() const {
    std::lock_guard lock(mutex_);
    return trusted_;
}

bool SimulatedAccessibility::requestTrust() {
    std::optional<bool> next;
    {
        std::lock_guard lock(mutex_);
        ++trustRequests_;
        if (trusted_) return true;
        next = trustedAfterRequest_;
    }
    if (next) setTrusted(*next);
    return isProcessTrusted();
}

AXElement SimulatedAccessibility::applicationElement(std::int32_t pid) {
    return elementFor(application(pid));
}

SimulatedAccessibility::Node* SimulatedAccessibility::node(const AXElement& element) {
    // Every element this simulation hands out refers to one of its nodes.
    return const_cast<Node*>(static_cast<const Node*>(element.get()));
}

std::optional<AXValue> SimulatedAccessibility::copyAttribute(const AXElement& element,
                                                             std::string_view name) {
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(mutex_);
        ++copies_;
        hook = onCopy_;
    }
    if (hook) hook(name);
    std::lock_guard lock(mutex_);
    Node* n = node(element);
    if (!n || !trusted_) return std::nullopt;
    if (auto it = n->attributes.find(name); it != n->attributes.end()) return it->second;
    if (name == "AXChildren" && !n->children.empty()) {
        std::vector<AXElement> list;
        list.reserve(n->children.size());
        for (const auto& c : n->children) list.push_back(elementFor(c));
        return list;
    }
    return std::nullopt;
}

bool SimulatedAccessibility::setAttribute(const AXElement& element, std::string_view name,
                                          const AXValue& value) {
    std::lock_guard lock(mutex_);
    Node* n = node(element);
    sets_.emplace_back(n && n->pid ? *n->pid : -1, std::string(name));
    if (!n || !trusted_ || n->refusesSet.contains(name)) return false;
    n->attributes[std::string(name)] = value;
    return true;
}

void SimulatedAccessibility::setMessagingTimeout(const AXElement& element, double seconds) {
    std::lock_guard lock(mutex_);
    Node* n = node(element);
    timeouts_.emplace_back(n && n->pid ? *n->pid : -1, seconds);
}

}  // namespace lumivex
