#include "lumivex/ui/platform/QtDisplays.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <sstream>

namespace lumivex::ui {

namespace {

Rect toRect(const QRect& r) {
    return Rect{double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

std::string trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The value of `key` in `section` of an INI text, or none.
std::optional<std::string> iniValue(const std::string& text, const std::string& section,
                                    const std::string& key) {
    std::istringstream in(text);
    std::string line;
    std::string current;
    std::optional<std::string> found;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos || current != section) continue;
        if (trim(line.substr(0, eq)) == key) found = trim(line.substr(eq + 1));
    }
    return found;
}

// Settings files are small; anything larger is not one and is ignored.
constexpr qint64 kSettingsLimit = 1 << 20;

std::string readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kSettingsLimit) return {};
    return file.read(kSettingsLimit).toStdString();
}

}  // namespace

bool isBuiltInOutputName(const std::string& name) {
    const std::string n = lower(name);
    return n.rfind("edp", 0) == 0 || n.rfind("lvds", 0) == 0 || n.rfind("dsi", 0) == 0;
}

bool reduceMotionFromSettings(const std::string& kdeGlobals, const std::string& gtkSettings) {
    if (const auto factor = iniValue(kdeGlobals, "KDE", "AnimationDurationFactor")) {
        try {
            if (std::stod(*factor) == 0.0) return true;
        } catch (...) {
            // not a number: no preference
        }
    }
    if (const auto enable = iniValue(gtkSettings, "Settings", "gtk-enable-animations")) {
        const std::string v = lower(*enable);
        if (v == "false" || v == "0") return true;
    }
    return false;
}

QtDisplays::QtDisplays(std::string configHome) : configHome_(std::move(configHome)) {}

ScreenInfo QtDisplays::describe(const QScreen& screen) {
    ScreenInfo info;
    info.id = screen.name().toStdString();
    info.frame = toRect(screen.geometry());
    info.visibleFrame = toRect(screen.availableGeometry());
    info.builtIn = isBuiltInOutputName(info.id);
    info.scale = screen.devicePixelRatio();
    return info;
}

std::vector<ScreenInfo> QtDisplays::screens() const {
    std::vector<ScreenInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) out.push_back(describe(*primary));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) out.push_back(describe(*screen));
    }
    return out;
}

std::optional<ScreenInfo> QtDisplays::mainScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return describe(*primary);
}

Point QtDisplays::pointerLocation() const {
    const QPoint p = QCursor::pos();
    return Point{double(p.x()), double(p.y())};
}

std::optional<Rect> QtDisplays::notchArea(const std::string&) const {
    return std::nullopt;
}

bool QtDisplays::reduceMotion() const {
    const QString home =
        configHome_.empty()
            ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            : QString::fromStdString(configHome_);
    return reduceMotionFromSettings(readSmallFile(home + "/kdeglobals"),
                                    readSmallFile(home + "/gtk-3.0/settings.ini"));
}

}  // namespace lumivex::ui
