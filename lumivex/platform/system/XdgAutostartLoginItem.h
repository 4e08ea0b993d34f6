#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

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

}  // namespace lumivex
