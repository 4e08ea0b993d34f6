#include "lumivex/present/shell/SettingsSetAside.h"

#include "lumivex/platform/storage/Json.h"
#include "lumivex/platform/text/Text.h"

namespace lumivex {

SettingsSetAside::SettingsSetAside(UserDefaults& defaults, const FileSystem& files,
                                   const Localizer& localizer)
    : defaults_(defaults), localizer_(localizer) {
    const auto kept = defaults_.dictionary(kKeptAtKey);
    if (!kept) return;
    const auto file = json::string(*kept, "file");
    // The person moved or removed the kept file: they have seen to it.
    if (!file || !files.exists(*file)) {
        defaults_.remove(kKeptAtKey);
        return;
    }
    warning_.set(keptText(*file, json::boolean(*kept, "partly").value_or(false), localizer_));
}

void SettingsSetAside::report(const std::optional<std::string>& keptAt, const std::string& file,
                              bool partly) {
    if (keptAt) {
        defaults_.set(kKeptAtKey, Json{{"file", *keptAt}, {"partly", partly}});
        warning_.set(keptText(*keptAt, partly, localizer_));
    } else {
        warning_.set(stuckText(file, localizer_));
    }
}

void SettingsSetAside::dismiss() {
    defaults_.remove(kKeptAtKey);
    if (warning_.get()) warning_.set(std::nullopt);
}

std::string SettingsSetAside::keptText(const std::string& keptAt, bool partly,
                                       const Localizer& localizer) {
    if (partly) {
        return localizer.format(
            "Some of your settings could not be read and were left out; the rest are in use. "
            "Your settings file as it was is kept in %@.",
            "Health warning on Home and in the tray panel after some settings could not be read. "
            "%@ is where the old settings file is kept.",
            {text::sanitizeUtf8(keptAt)});
    }
    return localizer.format(
        "Lumivex could not read your settings, so it started over with new ones. Your earlier "
        "settings, with your Focus modes, rules and schedules, are kept in the file %@.",
        "Health warning on Home and in the tray panel after the settings file could not be read "
        "and was set aside. %@ is where the old file is kept.",
        {text::sanitizeUtf8(keptAt)});
}

std::string SettingsSetAside::stuckText(const std::string& file, const Localizer& localizer) {
    return localizer.format(
        "Lumivex could not read your settings and could not move the file out of the way, so "
        "changes you make now will not be saved. The file is %@.",
        "Health warning on Home and in the tray panel when the unreadable settings file could "
        "not be set aside. %@ is the settings file.",
        {text::sanitizeUtf8(file)});
}

}  // namespace lumivex
