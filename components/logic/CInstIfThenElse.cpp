/*
 * Works out its text anew on each pull from six inputs: type name, value, operator, conditions,
 * results and default. The operator is settled once, then the conditions are tested in list order
 * and the result at the matching index is returned. The value is pulled last, through the getter
 * of the chosen type, and only when both lists are present.
 */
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
    // The match is exact: an operator text with a space beside the sign counts as equality.
    if (op == "<") return Relation::Less;
    if (op == "<=") return Relation::LessOrEqual;
    if (op == ">") return Relation::Greater;
    if (op == ">=") return Relation::GreaterOrEqual;
    return Relation::Equal;
}

// The operators themselves, not a three-way order, so that every test against NaN fails.
template <typename T>
bool Holds(Relation relation, T left, T right) {
    switch (relation) {
        case Relation::Less: return left < right;
        case Relation::LessOrEqual: return left <= right;
        case Relation::Greater: return left > right;
        case Relation::GreaterOrEqual: return left >= right;
        case Relation::Equal: break;
    }
    return left == right;
}

}  // namespace

CString CInstIfThenElse::R2L_GetString(TriggerId id, WORD) {
    CConnectorIn* typeInput = InputAt(0);
    CConnectorIn* valueInput = InputAt(1);
    CConnectorIn* operatorInput = InputAt(2);
    CConnectorIn* conditionsInput = InputAt(3);
    CConnectorIn* resultsInput = InputAt(4);
    CConnectorIn* defaultInput = InputAt(5);
    // A missing connector gives an empty text, not the default.
    if (!typeInput || !valueInput || !operatorInput || !conditionsInput || !resultsInput || !defaultInput)
        return CString();

    CString type = typeInput->R2L_GetString(id);
    // Lowered so that "Int" and "FLOAT" match below; any other name leads to the comparison as
    // text.
    type.MakeLower();
    const Relation relation = RelationOf(operatorInput->R2L_GetString(id));
    const std::vector<CString>* conditions = conditionsInput->R2L_GetStringArray(id);
    const std::vector<CString>* results = resultsInput->R2L_GetStringArray(id);
    const CString fallback = defaultInput->R2L_GetString(id);
    if (!conditions || !results) return fallback;

    // A condition without a result at its index is not tested: three conditions and two results
    // leave the third out.
    const std::size_t n = std::min(conditions->size(), results->size());
    if (type == "int") {
        const std::int32_t value = valueInput->R2L_GetInt(id);
        for (std::size_t i = 0; i < n; ++i)
            if (Holds(relation, value, LeadingDecimalInteger((*conditions)[i]))) return (*results)[i];
    } else if (type == "float") {
        // The float is widened, so 0.1 does not equal the condition "0.1".
        const double value = valueInput->R2L_GetFloat(id);
        for (std::size_t i = 0; i < n; ++i)
            if (Holds(relation, value, LeadingDecimalDouble((*conditions)[i]))) return (*results)[i];
    } else {
        // strcmp orders by bytes, and its sign is tested against 0, so as texts "10" is less than
        // "9".
        const CString value = valueInput->R2L_GetString(id);
        for (std::size_t i = 0; i < n; ++i)
            if (Holds(relation, std::strcmp(value, (*conditions)[i]), 0)) return (*results)[i];
    }
    return fallback;
}
