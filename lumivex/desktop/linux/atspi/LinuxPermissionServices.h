#pragma once

#include <string>
#include <vector>

#include "lumivex/desktop/linux/atspi/LinuxPermissions.h"
#include "lumivex/platform/PermissionServices.h"
#include "lumivex/platform/Workspace.h"

namespace lumivex {

// The permission services of a Linux desktop. Applications are known by their desktop file id
// (the bundle identifier the workspace reports): installed when a "<id>.desktop" entry lies in an
// "applications" folder of the XDG data folders, running when the workspace lists one. Nothing is
// launched for a permission check, automation is unsupported for every application, screen
// capture is allowed exactly where an X11 display is, and there is no settings pane to open.
// Safe to call from several threads as long as the workspace is.
class LinuxPermissionServices final : public PermissionServices {
  public:
    // `dataFolders` empty: $XDG_DATA_HOME (or ~/.local/share) and $XDG_DATA_DIRS (or
    // /usr/local/share:/usr/share). `workspace` must outlive this object.
    LinuxPermissionServices(const Workspace& workspace, DesktopSession session,
                            std::vector<std::string> dataFolders = {});

    bool applicationInstalled(std::string_view bundleIdentifier) override;
    bool applicationRunning(std::string_view bundleIdentifier) override;
    bool applicationFinishedLaunching(std::string_view bundleIdentifier) override;
    bool openApplicationInBackground(std::string_view bundleIdentifier,
                                     TimeInterval timeout) override;
    TimeInterval elapsed() override;
    void sleep(TimeInterval seconds) override;
    std::optional<std::int32_t> automationStatus(std::string_view bundleIdentifier,
                                                 bool askUser) override;
    bool screenCapturePreflight() override;
    void requestScreenCaptureAccess() override {}
    void primeShareableContent() override {}
    bool openAddress(std::string_view address) override;

  private:
    const Workspace& workspace_;
    DesktopSession session_;
    std::vector<std::string> dataFolders_;
};

}  // namespace lumivex
