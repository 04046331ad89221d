// The front panel's part of the component environment.
#include "components/frontpanel/FrontPanelEnvironment.h"

#include "components/frontpanel/CModulePropertiesLink.h"

PropertiesLinkServices PropertiesLinkEnvironment() {
    return {
        [](CModulePropertiesLink& link) { return link.GetPanel(); },
        [](CModulePropertiesLink& link) { return link.owner; },
        [](CModulePropertiesLink& link) { link.pinned = true; },
    };
}
