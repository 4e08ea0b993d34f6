#include "lumivex/ui/look/ShaderLibrary.h"

namespace lumivex::ui {

namespace {
// Never destroyed with the process's statics: a sky's render thread may still ask for a function
// while the process ends, until it is joined, and this may have been made after that join was
// registered to run at exit (statics made later are destroyed earlier).
std::set<std::string>& names() {
    static auto* set =
        new std::set<std::string>{"heroVertex", "heroSkyFragment", "ambient", "celestial"};
    return *set;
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
