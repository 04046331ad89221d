#pragma once
// The searches for the wireless outputs a re-match must visit after an edit.
#include <vector>

#include "catalogue/ConnectorTypes.h"

class CInstCustom;
class CInstWirelessIn;
class CInstWirelessOut;
class CString;

// The outputs of the nearest level from start upwards that has any with like's key or, when type
// is not negative, with (type, label); outward outputs count at the level of their module's parent.
void FindWirelessSources(CInstCustom* start, const CInstWirelessOut* like, std::vector<CInstWirelessOut*>& list,
                         ConnectorTypeId type, const CString& label);
// The same over every level up to the root, for the outputs that serve input or match (type, label).
void FindWirelessSourcesAllLevels(CInstCustom* start, const CInstWirelessIn& input,
                                  std::vector<CInstWirelessOut*>& list, ConnectorTypeId type, const CString& label);
