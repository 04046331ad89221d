/*
 * Reorders link sets by connector in one pass with two hash sets, one of the links given and one
 * of those already placed. The four public functions differ only in which end they group by and
 * whether links outside the given set may join. Groups appear in the order in which their first
 * link occurs in the input.
 */
#include "core/LinkGroups.h"

#include <unordered_set>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"

namespace {

std::vector<CLink*> GroupByConnector(const std::vector<CLink*>& links, const CConnectorBase* (*end)(const CLink&),
                                     bool widen) {
    const std::unordered_set<const CLink*> given(links.begin(), links.end());
    std::unordered_set<const CLink*> taken;
    std::vector<CLink*> grouped;
    grouped.reserve(links.size());
    for (CLink* link : links) {
        if (!link || taken.count(link)) continue;
        const CConnectorBase* connector = end(*link);
        // A link without a connector at this end forms a group of its own.
        if (!connector) {
            taken.insert(link);
            grouped.push_back(link);
            continue;
        }
        for (CLink* shared : connector->GetLinks()) {
            // Given A, C, B, where one input lists B, D, A and C goes elsewhere, the result is B,
            // A, C; widened, it is B, D, A, C.
            if (shared && (widen || given.count(shared)) && taken.insert(shared).second) grouped.push_back(shared);
        }
        // A link its connector does not list keeps its place all the same.
        if (taken.insert(link).second) grouped.push_back(link);
    }
    return grouped;
}

}  // namespace

std::vector<CLink*> GroupLinksByTarget(const std::vector<CLink*>& links) {
    return GroupByConnector(links, [](const CLink& link) -> const CConnectorBase* { return link.GetTarget(); }, false);
}

std::vector<CLink*> GroupLinksBySource(const std::vector<CLink*>& links) {
    return GroupByConnector(links, [](const CLink& link) -> const CConnectorBase* { return link.GetSource(); }, false);
}

std::vector<CLink*> WidenLinksByTarget(const std::vector<CLink*>& links) {
    return GroupByConnector(links, [](const CLink& link) -> const CConnectorBase* { return link.GetTarget(); }, true);
}

std::vector<CLink*> WidenLinksBySource(const std::vector<CLink*>& links) {
    return GroupByConnector(links, [](const CLink& link) -> const CConnectorBase* { return link.GetSource(); }, true);
}
