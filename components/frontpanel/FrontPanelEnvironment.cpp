// The front panel's part of the component environment.
#include "components/frontpanel/CModulePropertiesLink.h"
#include "core/ComponentEnvironment.h"

CInstCustom* PropertiesLinkPanelModule(CModulePropertiesLink& link) { return link.panel; }
