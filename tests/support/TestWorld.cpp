#include "support/TestWorld.h"
#include "lumivex/history/BetaEventStore.h"
#include "lumivex/model/Intent.h"

namespace lumivex::testing {

TestWorld::TestWorld(Options options) : options_(options) {
    relaunch();
}

TestWorld::~TestWorld() {
    intent.reset();
    store.reset();
}

void TestWorld::relaunch() {
    intent.reset();
    store.reset();
    fileDefaults_.reset();
    if (options_.fileDefaults) {
        fileDefaults_ = std::make_unique<FileDefaults>(fs, FileDefaults::defaultPath(fs));
    }
    store = std::make_unique<BetaEventStore>(
        BetaEventStore::Environment{fs, defaults(), loop, calendar, systemLog, localizer});
    if (!defaults().object(Intent::Keys::ambientCategories)) {
        defaults().set(Intent::Keys::ambientCategories, Json::array());
    }
    intent = std::make_unique<Intent>(defaults(), loop.clock(), localizer);
}

}  // namespace lumivex::testing
