#pragma once

#include <cstdint>
#include <string_view>

namespace lumivex::atspi {

// The role name the accessibility readers know for an AT-SPI role: headings, static texts (labels,
// paragraphs, sections, links, cells, …), text fields and areas, web documents ("AXWebArea"), the
// window chrome (menu bars, menus, tool bars, scroll bars, tab lists as "AXTabGroup"), their tabs
// ("AXRadioButton"), windows and applications; a password field is "AXSecureTextField"; anything
// else "AXGroup".
std::string_view roleName(std::uint32_t role);

bool isPasswordRole(std::uint32_t role);
bool isWebDocumentRole(std::uint32_t role);
// Roles whose text may be long (editors, terminals, text documents): read it up to a limit.
bool mayHoldLongText(std::uint32_t role);

// State bits of interest, as AT-SPI numbers them.
bool hasActiveState(std::uint64_t states);
bool hasShowingState(std::uint64_t states);
bool hasBusyState(std::uint64_t states);

}  // namespace lumivex::atspi
