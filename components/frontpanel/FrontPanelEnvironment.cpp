// The front panel's part of the component environment.
#include "components/frontpanel/FrontPanelEnvironment.h"

#include "components/frontpanel/CModulePropertiesLink.h"

CInstCustom* PropertiesLinkPanel(CModulePropertiesLink& link) { return link.GetPanel(); }
