#include "Catalogue.h"

namespace lumivex::screenshots {

std::map<std::string, MakeView>& catalogue() {
    static std::map<std::string, MakeView> views;
    return views;
}

}  // namespace lumivex::screenshots
