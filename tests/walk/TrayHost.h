#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace lumivex::testing::walk {

// A system tray of the smallest kind (the freedesktop XEMBED tray a panel offers): it owns the
// screen's tray selection and docks each icon that asks into a small window of its own at the
// screen's top right corner, where a test clicks it as a person clicks a tray icon.
class TrayHost {
  public:
    explicit TrayHost(const std::string& display);
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool running() const { return running_; }
    // The docked icon's centre on the screen; false while none is docked. An icon is docked only
    // while it is in the tray: one destroyed or taken out is not.
    bool iconCentre(int& x, int& y) const;
    // How many icons have docked so far: a new one means the app replaced the icon it had.
    int dockings() const { return dockings_; }

  private:
    void serve();

    void* display_ = nullptr;  // Display*
    unsigned long manager_ = 0;
    unsigned long container_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> docked_{false};
    std::atomic<int> dockings_{0};
    unsigned long icon_ = 0;  // the icon in the tray, or 0; the serving thread's own
    int x_ = 0, y_ = 0;
    std::thread thread_;
};

}  // namespace lumivex::testing::walk
