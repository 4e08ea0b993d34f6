#include "lumivex/desktop/linux/atspi/AtspiRoles.h"

#include <atspi/atspi-constants.h>

namespace lumivex::atspi {

std::string_view roleName(std::uint32_t role) {
    switch (static_cast<AtspiRole>(role)) {
        case ATSPI_ROLE_HEADING:
            return "AXHeading";
        case ATSPI_ROLE_LABEL:
        case ATSPI_ROLE_STATIC:
        case ATSPI_ROLE_PARAGRAPH:
        case ATSPI_ROLE_SECTION:
        case ATSPI_ROLE_CAPTION:
        case ATSPI_ROLE_LINK:
        case ATSPI_ROLE_LIST_ITEM:
        case ATSPI_ROLE_TABLE_CELL:
        case ATSPI_ROLE_BLOCK_QUOTE:
        case ATSPI_ROLE_ARTICLE:
            return "AXStaticText";
        case ATSPI_ROLE_ENTRY:
            return "AXTextField";
        case ATSPI_ROLE_PUSH_BUTTON:
        case ATSPI_ROLE_TOGGLE_BUTTON:
            return "AXButton";
        case ATSPI_ROLE_LANDMARK:
            return "AXLandmark";
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_TERMINAL:
        case ATSPI_ROLE_DOCUMENT_TEXT:
            return "AXTextArea";
        case ATSPI_ROLE_PASSWORD_TEXT:
            return "AXSecureTextField";
        case ATSPI_ROLE_DOCUMENT_WEB:
            return "AXWebArea";
        case ATSPI_ROLE_MENU_BAR:
            return "AXMenuBar";
        case ATSPI_ROLE_MENU:
            return "AXMenu";
        case ATSPI_ROLE_TOOL_BAR:
            return "AXToolbar";
        case ATSPI_ROLE_SCROLL_BAR:
            return "AXScrollBar";
        case ATSPI_ROLE_PAGE_TAB_LIST:
            return "AXTabGroup";
        // A tab of a tab list, as the tabs of a tab group are named elsewhere.
        case ATSPI_ROLE_PAGE_TAB:
            return "AXRadioButton";
        case ATSPI_ROLE_FRAME:
        case ATSPI_ROLE_WINDOW:
        case ATSPI_ROLE_DIALOG:
            return "AXWindow";
        case ATSPI_ROLE_APPLICATION:
            return "AXApplication";
        default:
            return "AXGroup";
    }
}

bool isPasswordRole(std::uint32_t role) {
    return role == ATSPI_ROLE_PASSWORD_TEXT;
}

bool isWebDocumentRole(std::uint32_t role) {
    return role == ATSPI_ROLE_DOCUMENT_WEB;
}

bool mayHoldLongText(std::uint32_t role) {
    switch (static_cast<AtspiRole>(role)) {
        case ATSPI_ROLE_TEXT:
        case ATSPI_ROLE_TERMINAL:
        case ATSPI_ROLE_DOCUMENT_TEXT:
        case ATSPI_ROLE_ENTRY:
        case ATSPI_ROLE_DOCUMENT_WEB:
        case ATSPI_ROLE_DOCUMENT_FRAME:
            return true;
        default:
            return false;
    }
}

bool hasActiveState(std::uint64_t states) {
    return (states >> ATSPI_STATE_ACTIVE) & 1U;
}

bool hasShowingState(std::uint64_t states) {
    return (states >> ATSPI_STATE_SHOWING) & 1U;
}

bool hasBusyState(std::uint64_t states) {
    return (states >> ATSPI_STATE_BUSY) & 1U;
}

}  // namespace lumivex::atspi
