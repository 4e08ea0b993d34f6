#include "lumivex/platform/storage/Logs.h"

#include <syslog.h>

#include <string>

namespace lumivex {

void SyslogSystemLog::info(std::string_view line) {
    const std::string text(line);
    ::syslog(LOG_USER | LOG_INFO, "%s", text.c_str());
}

}  // namespace lumivex
