#pragma once
// The front panel's part of the component environment, as the engine's assembly installs it.
class CInstCustom;
class CModulePropertiesLink;

// The module the link holds as its panel; null when none.
CInstCustom* PropertiesLinkPanel(CModulePropertiesLink& link);
