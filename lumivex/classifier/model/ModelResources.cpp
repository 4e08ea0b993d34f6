#include "lumivex/classifier/model/ModelResources.h"

#include "lumivex/platform/storage/Resources.h"

namespace lumivex::ModelResources {

std::string directory() {
    return resources::directory();
}

}  // namespace lumivex::ModelResources
