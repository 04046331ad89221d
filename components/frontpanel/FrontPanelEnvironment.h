#pragma once
// The front panel's part of the component environment, as the engine's assembly installs it.
#include "core/FamilyServices.h"

// What core and the module family ask of a properties link.
PropertiesLinkServices PropertiesLinkEnvironment();
