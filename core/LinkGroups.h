#pragma once
// Link sets reordered so that the links sharing a target input (source output) follow each other
// in that connector's link order; null entries are skipped. Copying and moving links keeps their
// order at each connector through these.
#include <vector>

class CLink;

std::vector<CLink*> GroupLinksByTarget(const std::vector<CLink*>& links);
std::vector<CLink*> GroupLinksBySource(const std::vector<CLink*>& links);
// The same, with every other link of those connectors joining its group in place.
std::vector<CLink*> WidenLinksByTarget(const std::vector<CLink*>& links);
std::vector<CLink*> WidenLinksBySource(const std::vector<CLink*>& links);
