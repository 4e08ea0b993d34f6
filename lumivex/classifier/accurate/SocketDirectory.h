#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Result.h"

namespace lumivex {

// Where the server's socket goes: a folder only this user can enter, so no other user can
// listen in its place or connect to it. The user's runtime folder when it is private; otherwise
// a folder of the client's own (0700) in the temporary directory, made on first use and removed
// again (when empty) with this object.
class SocketDirectory {
  public:
    SocketDirectory(FileSystem& fs, uid_t owner) : fs_(fs), owner_(owner) {}
    ~SocketDirectory();
    SocketDirectory(const SocketDirectory&) = delete;
    SocketDirectory& operator=(const SocketDirectory&) = delete;

    Result<std::string> path();

  private:
    bool isPrivate(const std::string& folder) const;

    FileSystem& fs_;
    uid_t owner_;
    std::optional<std::string> made_;
};

}  // namespace lumivex
