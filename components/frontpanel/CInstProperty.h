#pragma once
// The base of the front-panel components whose settings a small built-in panel module edits: a
// component with a property panel on CInst (PropertyPanelComponent.h has the panel's record,
// running, opening and badge).
#include "components/frontpanel/PropertyPanelComponent.h"
#include "core/CInst.h"

using CInstProperty = PropertyPanelComponent<CInst>;
