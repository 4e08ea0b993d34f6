#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// Whether the application opens when the person logs in. The desktop's own registration is the
// truth; nothing keeps a copy of it.
class LoginItem {
  public:
    virtual ~LoginItem() = default;
    virtual bool enabled() const = 0;
    virtual Status registerItem() = 0;
    virtual Status unregisterItem() = 0;
};

// The login item as an XDG autostart entry, "<config home>/autostart/lumivex.desktop", written
// atomically. Registered while the file exists, is UTF-8 text (the desktop skips any other) and
// is not hidden or switched off. A command that no entry can carry is refused with an error.
class XdgAutostartLoginItem final : public LoginItem {
  public:
    // `command` is the executable followed by its arguments, each quoted into `Exec` as the
    // desktop entry rules require.
    XdgAutostartLoginItem(FileSystem& fileSystem, std::vector<std::string> command);

    bool enabled() const override;
    Status registerItem() override;
    Status unregisterItem() override;

    std::string path() const;
    // The entry's text; none when an argument holds a character no entry can carry.
    std::optional<std::string> entry() const;
    // One argument as the `Exec` key needs it, before the key's own escaping; none for one that
    // is not UTF-8 or holds a control character.
    static std::optional<std::string> quoteArgument(const std::string& argument);
    // This program's path, byte for byte as the system has it (not decoded and re-encoded, which
    // would turn a path that is not UTF-8 into one that names nothing).
    static std::optional<std::string> runningProgram();

  private:
    FileSystem& files_;
    std::vector<std::string> command_;
};

// A login item for tests: a switch with scripted refusals.
class MemoryLoginItem final : public LoginItem {
  public:
    bool on = false;
    Status registerFailure;
    Status unregisterFailure;
    // The desktop accepts a change and then does not keep it.
    bool ignoresChanges = false;
    int changes = 0;

    bool enabled() const override { return on; }
    Status registerItem() override { return change(true, registerFailure); }
    Status unregisterItem() override { return change(false, unregisterFailure); }

  private:
    Status change(bool to, const Status& failure) {
        ++changes;
        if (failure) return failure;
        if (!ignoresChanges) on = to;
        return std::nullopt;
    }
};

}  // namespace lumivex
