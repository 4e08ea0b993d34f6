#pragma once

#include <set>
#include <string>

namespace lumivex::ui {

// The functions of the app's shader library: the sky's "heroVertex" and "heroSkyFragment"
// (GLSL, run where a GL context exists) and the painted "ambient" and "celestial". A view whose
// function is missing draws its plain fill.
const std::set<std::string>& shaderFunctionNames();
bool hasShaderFunction(const std::string& name);
// Replaces the set (tests and the screenshot program show the plain fills with an empty one).
void setShaderFunctionNames(std::set<std::string> names);

}  // namespace lumivex::ui
