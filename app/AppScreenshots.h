#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace lumivex::app {

// Pictures of a run saved into a folder (`--screenshots`): the main window, or the whole screen
// when one is asked for and can be grabbed.
class AppScreenshots final {
  public:
    AppScreenshots(std::string folder, std::function<QWidget*()> window);

    // Makes the folder and says where it is.
    void announce() const;
    // Saves `name`.png.
    void take(const QString& name, bool wholeScreen) const;

  private:
    std::string folder_;
    std::function<QWidget*()> window_;
};

}  // namespace lumivex::app
