#include "support/TestMemoryFileSystem.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "lumivex/platform/text/Text.h"

namespace lumivex::testing {

namespace {

bool directlyIn(const std::string& path, const std::string& folder) {
    if (path == folder || path == "/") return false;
    return parentPath(path) == folder;
}

Error denied(const std::string& path) {
    return Error{EACCES, "Permission denied: " + path};
}

}  // namespace

TestMemoryFileSystem::TestMemoryFileSystem(std::string home) : MemoryFileSystem(std::move(home)) {
    for (const auto& [path, node] : nodes_) keep(path, node);
}

Status TestMemoryFileSystem::check(Operation op, const std::string& path) const {
    const auto fails = [&](bool failing) -> Status {
        if (failing) return denied(path);
        return std::nullopt;
    };
    switch (op) {
        case Operation::info:
        case Operation::list:
            return unpowered();
        case Operation::read:
            if (auto e = unpowered()) return e;
            return fails(failures_.open);
        case Operation::openForAppend:
            if (auto e = unpowered()) return e;
            return fails(failures_.open || failures_.openForWriting);
        case Operation::createDirectories:
            return fails(failures_.createDirectories);
        case Operation::createFile:
        case Operation::writeAtomically:
            return fails(failures_.open);
        case Operation::append:
            return fails(failures_.open || failures_.openForWriting);
        case Operation::setPermissions:
            if (failures_.setPermissions) return Error{EPERM, "Operation not permitted: " + path};
            return std::nullopt;
        case Operation::replaceWithTemp:
            if (failures_.rename) return Error{EXDEV, "rename failed: " + path};
            return std::nullopt;
        case Operation::rename:
            if (failures_.rename || failures_.moveOnly)
                return Error{EXDEV, "rename failed: " + path};
            return std::nullopt;
        case Operation::truncate:
            return fails(failures_.truncate);
        case Operation::remove:
            return fails(failures_.remove);
        case Operation::moveToTrash:
            return fails(failures_.trash);
        case Operation::sync:  // only its step can fail
            return std::nullopt;
    }
    return std::nullopt;
}

Status TestMemoryFileSystem::unpowered() const {
    if (powerOff_) return Error{EIO, "Input/output error (no power)"};
    return std::nullopt;
}

Status TestMemoryFileSystem::step() {
    if (auto e = unpowered()) return e;
    ++steps_;
    if (cutAt_ && steps_ >= *cutAt_) {
        cutAt_.reset();
        powerOff_ = true;
        if (cutDropsVolatile_) dropVolatile();
        return unpowered();
    }
    return std::nullopt;
}

Status TestMemoryFileSystem::write(std::size_t& bytes) {
    if (failures_.diskFull && bytes > 0) {
        bytes = 0;
        return Error{ENOSPC, "No space left on device"};
    }
    if (failures_.writeBudget) {
        if (*failures_.writeBudget < bytes) {
            // A short write: what fits lands, the rest does not.
            bytes = *failures_.writeBudget;
            failures_.writeBudget = 0;
            return Error{EIO, "Input/output error"};
        }
        *failures_.writeBudget -= bytes;
    }
    return std::nullopt;
}

void TestMemoryFileSystem::syncedContent(const Node& node) {
    durableContent_[node.inode] = node;
}

void TestMemoryFileSystem::syncedNames(const std::string& folder) {
    for (auto it = durableNames_.begin(); it != durableNames_.end();) {
        it = directlyIn(it->first, folder) ? durableNames_.erase(it) : std::next(it);
    }
    for (const auto& [path, node] : nodes_) {
        if (!directlyIn(path, folder)) continue;
        durableNames_[path] = node.inode;
        // A folder's content is its names; a link's is where it points.
        if (node.directory || node.symlink) syncedContent(node);
    }
    // Content that no name, durable or not, reaches any more can never come back: every atomic
    // rewrite leaves the file's former content behind, and a long run rewrites thousands of times.
    std::set<std::uint64_t> reached;
    for (const auto& [path, inode] : durableNames_) reached.insert(inode);
    for (const auto& [path, node] : nodes_) reached.insert(node.inode);
    std::erase_if(durableContent_,
                  [&](const auto& entry) { return !reached.contains(entry.first); });
}

void TestMemoryFileSystem::changedMode(const Node& node) {
    // Permissions go with the inode at once (metadata the journal keeps).
    if (auto d = durableContent_.find(node.inode); d != durableContent_.end())
        d->second.mode = node.mode;
}

void TestMemoryFileSystem::keep(const std::string& path, const Node& node) {
    durableNames_[path] = node.inode;
    syncedContent(node);
}

void TestMemoryFileSystem::dropVolatile() {
    std::map<std::string, Node> kept;
    for (const auto& [path, inode] : durableNames_) {
        if (path != "/") {
            // Reachable only through durable folders (parents sort before their children).
            const auto parent = kept.find(parentPath(path));
            if (parent == kept.end() || !parent->second.directory) continue;
        }
        const auto content = durableContent_.find(inode);
        if (content != durableContent_.end()) {
            kept[path] = content->second;
        } else {
            Node empty;  // the name made it, the content never did
            empty.inode = inode;
            empty.owner = ::getuid();
            empty.modified = tick_;
            kept[path] = empty;
        }
    }
    nodes_ = std::move(kept);
    durableNames_.clear();
    std::map<std::uint64_t, Node> content;
    for (const auto& [path, node] : nodes_) {
        durableNames_[path] = node.inode;
        content[node.inode] = node;
    }
    durableContent_ = std::move(content);
}

std::size_t TestMemoryFileSystem::stepCount() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

void TestMemoryFileSystem::cutPowerAt(std::size_t stepFromNow) {
    std::lock_guard lock(mutex_);
    cutAt_ = steps_ + std::max<std::size_t>(stepFromNow, 1);
    cutDropsVolatile_ = true;
}

void TestMemoryFileSystem::killProcessAt(std::size_t stepFromNow) {
    std::lock_guard lock(mutex_);
    cutAt_ = steps_ + std::max<std::size_t>(stepFromNow, 1);
    cutDropsVolatile_ = false;
}

void TestMemoryFileSystem::losePower() {
    std::lock_guard lock(mutex_);
    cutAt_.reset();
    powerOff_ = true;
    dropVolatile();
}

void TestMemoryFileSystem::restorePower() {
    std::lock_guard lock(mutex_);
    cutAt_.reset();
    powerOff_ = false;
}

bool TestMemoryFileSystem::powered() const {
    std::lock_guard lock(mutex_);
    return !powerOff_;
}

void TestMemoryFileSystem::put(const std::string& path, std::string content, unsigned mode) {
    std::lock_guard lock(mutex_);
    std::string partial;
    for (const auto& piece : text::split(parentPath(path), '/')) {
        partial += "/" + piece;
        if (!nodes_.contains(partial)) keep(partial, nodes_[partial] = makeNode(true, {}, 0700));
    }
    keep(path, nodes_[path] = makeNode(false, std::move(content), mode));
}

std::size_t TestMemoryFileSystem::durableBytes() const {
    std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& [inode, node] : durableContent_) bytes += node.content.size();
    return bytes;
}

std::optional<std::string> TestMemoryFileSystem::contents(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(path);
    if (it == nodes_.end() || it->second.directory) return std::nullopt;
    return it->second.content;
}

unsigned TestMemoryFileSystem::mode(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(path);
    return it == nodes_.end() ? 0 : it->second.mode;
}

void TestMemoryFileSystem::setModified(const std::string& path, double modified) {
    std::lock_guard lock(mutex_);
    if (auto it = nodes_.find(path); it != nodes_.end()) it->second.modified = modified;
}

void TestMemoryFileSystem::setOwner(const std::string& path, uid_t owner) {
    std::lock_guard lock(mutex_);
    if (auto it = nodes_.find(path); it != nodes_.end()) it->second.owner = owner;
}

void TestMemoryFileSystem::makeSymlink(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto node = makeNode(false, {}, 0777);
    node.symlink = true;
    keep(path, nodes_[path] = node);
}

std::vector<std::string> TestMemoryFileSystem::paths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [p, n] : nodes_) {
        if (!n.directory) out.push_back(p);
    }
    return out;
}

}  // namespace lumivex::testing
