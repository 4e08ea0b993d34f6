#include "lumivex/present/launcher/ModeListing.h"

namespace lumivex::launcher {

ModeListing ModeListing::of(const std::vector<GuardMode>& recentModes,
                            std::string_view activeModeID) {
    ModeListing listing;
    for (const auto& mode : recentModes) {
        if (mode.id != activeModeID) listing.visible.push_back(mode);
    }
    if (listing.visible.size() > kMostRowsWithoutMore) {
        const auto cut = listing.visible.begin() + static_cast<std::ptrdiff_t>(kRowsBeforeMore);
        listing.hidden.assign(std::make_move_iterator(cut),
                              std::make_move_iterator(listing.visible.end()));
        listing.visible.erase(cut, listing.visible.end());
    }
    return listing;
}

}  // namespace lumivex::launcher
