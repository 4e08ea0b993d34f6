#include "lumivex/ui/look/ShaderLibrary.h"

namespace lumivex::ui {

namespace {
std::set<std::string>& names() {
    static std::set<std::string> set{"heroVertex", "heroSkyFragment", "ambient", "celestial"};
    return set;
}
}  // namespace

const std::set<std::string>& shaderFunctionNames() {
    return names();
}
bool hasShaderFunction(const std::string& name) {
    return names().count(name) > 0;
}
void setShaderFunctionNames(std::set<std::string> set) {
    names() = std::move(set);
}

}  // namespace lumivex::ui
