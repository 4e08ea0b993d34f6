#include "lumivex/classifier/model/ModelResources.h"

#include "lumivex/platform/FileSystem.h"

namespace lumivex::ModelResources {

std::string directory() {
    return joinPath(LUMIVEX_SOURCE_DIR, "resources");
}

}  // namespace lumivex::ModelResources
