#pragma once
// Link sets reordered so that the links sharing a target input (source output) follow each other
// in that connector's link order; null entries are skipped. Copying and moving links keeps their
// order at each connector through these.
#include <vector>

class CLink;

std::vector<CLink*> GroupLinksByTarget(const std::vector<CLink*>& links);
std::vector<CLink*> GroupLinksBySource(const std::vector<CLink*>& links);
