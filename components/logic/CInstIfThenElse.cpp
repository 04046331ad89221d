#include "components/logic/CInstIfThenElse.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/CConnectorIn.h"
#include "platform/StringUtils.h"

namespace {

enum class Relation { Equal, Less, LessOrEqual, Greater, GreaterOrEqual };

// Texts other than the five known ones compare for equality.
Relation RelationOf(const CString& text) {
    const std::string_view op = text.View();
    if (op == "<") return Relation::Less;
    if (op == "<=") return Relation::LessOrEqual;
    if (op == ">") return Relation::Greater;
    if (op == ">=") return Relation::GreaterOrEqual;
    return Relation::Equal;
}

// order: negative, zero or positive as left is below, equal to or above right.
bool Holds(Relation relation, int order) {
    switch (relation) {
        case Relation::Less: return order < 0;
        case Relation::LessOrEqual: return order <= 0;
        case Relation::Greater: return order > 0;
        case Relation::GreaterOrEqual: return order >= 0;
        case Relation::Equal: break;
    }
    return order == 0;
}

template <typename T>
int Order(T left, T right) {
    return left < right ? -1 : (right < left ? 1 : 0);
}

}  // namespace

CString CInstIfThenElse::R2L_GetString(TriggerId id, WORD) {
    CConnectorIn* typeInput = InputAt(0);
    CConnectorIn* valueInput = InputAt(1);
    CConnectorIn* operatorInput = InputAt(2);
    CConnectorIn* conditionsInput = InputAt(3);
    CConnectorIn* resultsInput = InputAt(4);
    CConnectorIn* defaultInput = InputAt(5);
    if (!typeInput || !valueInput || !operatorInput || !conditionsInput || !resultsInput || !defaultInput)
        return CString();

    CString type = typeInput->R2L_GetString(id);
    type.MakeLower();
    const Relation relation = RelationOf(operatorInput->R2L_GetString(id));
    const std::vector<CString>* conditions = conditionsInput->R2L_GetStringArray(id);
    const std::vector<CString>* results = resultsInput->R2L_GetStringArray(id);
    const CString fallback = defaultInput->R2L_GetString(id);
    if (!conditions || !results) return fallback;

    const std::size_t n = std::min(conditions->size(), results->size());
    if (type == "int") {
        const std::int32_t value = valueInput->R2L_GetInt(id);
        for (std::size_t i = 0; i < n; ++i)
            if (Holds(relation, Order(value, LeadingDecimalInteger((*conditions)[i])))) return (*results)[i];
    } else if (type == "float") {
        // The float is widened, so 0.1 does not equal the condition "0.1".
        const double value = valueInput->R2L_GetFloat(id);
        for (std::size_t i = 0; i < n; ++i)
            if (Holds(relation, Order(value, LeadingDecimalDouble((*conditions)[i])))) return (*results)[i];
    } else {
        const CString value = valueInput->R2L_GetString(id);
        for (std::size_t i = 0; i < n; ++i)
            if (Holds(relation, std::strcmp(value, (*conditions)[i]))) return (*results)[i];
    }
    return fallback;
}
