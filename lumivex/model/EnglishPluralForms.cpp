#include "lumivex/model/EnglishPluralForms.h"

namespace lumivex {

void addEnglishPluralForms(CatalogLocalizer& catalog) {
    catalog.addPlural("%lld categories", {{"one", "%lld category"}, {"other", "%lld categories"}});
    catalog.addPlural("%lld sites", {{"one", "%lld site"}, {"other", "%lld sites"}});
    catalog.addPlural("%lld apps", {{"one", "%lld app"}, {"other", "%lld apps"}});
    catalog.addPlural("Always on \xC2\xB7 %lld exact rules",
                      {{"one", "Always on \xC2\xB7 %lld exact rule"},
                       {"other", "Always on \xC2\xB7 %lld exact rules"}});
}

}  // namespace lumivex
