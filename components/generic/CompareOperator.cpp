/*
 * Decides whether two values stand in the relation named by an operator, and ties the operators to
 * component type ids. CompareInputs picks the pull by the first input's type, then hands single
 * values to Holds and arrays to ArraysHold, which asks PairFails about each pair until one fails.
 * Texts are first reduced to a three-way result that is compared with 0, so the same two templates
 * serve them. The id lookups share one constant table.
 */
#include "components/generic/CompareOperator.h"

#include <vector>

#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorIn.h"

using namespace connector_types;

namespace {

// The values follow the field order of CompareOperatorRow: operator, pull id, trigger id, then the
// caption and text of the pull form and those of the trigger form. Swapping two of them would
// still compile.
constexpr CompareOperatorRow kOperators[] = {
    {CompareOperator::Equal, 1048, 622, 20097, 20087, 20299, 20289},
    {CompareOperator::Less, 1049, 623, 20095, 20090, 20297, 20292},
    {CompareOperator::LessOrEqual, 1050, 624, 20093, 20088, 20295, 20290},
    {CompareOperator::Greater, 1051, 625, 20096, 20091, 20298, 20293},
    {CompareOperator::GreaterOrEqual, 1052, 626, 20094, 20089, 20296, 20291},
};

// Whether a ordered against b (a three-way result for texts, the values themselves otherwise)
// satisfies the operator.
template <typename T>
bool Holds(CompareOperator op, const T& a, const T& b) {
    switch (op) {
        case CompareOperator::Equal: return a == b;
        case CompareOperator::Less: return a < b;
        case CompareOperator::LessOrEqual: return a <= b;
        case CompareOperator::Greater: return a > b;
        case CompareOperator::GreaterOrEqual: return a >= b;
    }
    return false;
}

// For "a" and "b" Compare gives a negative number, so Less tests negative < 0 and holds, while
// Greater does not.
bool HoldsForTexts(CompareOperator op, const CString& a, const CString& b) { return Holds(op, a.Compare(b), 0); }

// A pair fails when it breaks the operator: not equal for equal, the opposite ordering otherwise.
template <typename T>
bool PairFails(CompareOperator op, const T& a, const T& b) {
    // This is not simply the negation of Holds. For NaN and 1 under Less, Holds tests NaN < 1 and
    // is false, yet NaN >= 1 is false too, so the pair does not fail.
    switch (op) {
        case CompareOperator::Equal: return !(a == b);
        case CompareOperator::Less: return a >= b;
        case CompareOperator::LessOrEqual: return a > b;
        case CompareOperator::Greater: return a <= b;
        case CompareOperator::GreaterOrEqual: return a < b;
    }
    return true;
}

template <typename T, typename Fails>
bool ArraysHold(const std::vector<T>* a, const std::vector<T>* b, Fails fails) {
    // Two empty arrays get past this test and the loop finds no failing pair, so they hold for
    // every operator, Less and Greater included.
    if (!a || !b || a->size() != b->size()) return false;
    for (std::size_t i = 0; i < a->size(); ++i)
        if (fails((*a)[i], (*b)[i])) return false;
    return true;
}

}  // namespace

const CompareOperatorRow* FindCompareOperator(int typeId) {
    // Both id columns are searched, so a caller that cares which form it was given must compare
    // the id with the row itself.
    for (const CompareOperatorRow& row : kOperators)
        if (row.compareTypeId == typeId || row.compareTriggerTypeId == typeId) return &row;
    return nullptr;
}

std::int16_t MapLegacyCompareType(int typeId) {
    // For 208 the retired entry names 1049, which is the pull id of the Less row, so 1049 is
    // returned. For 59 it names 1042, which has no row, so 59 comes back. The last condition is
    // needed because the row lookup also accepts trigger ids.
    if (const RetiredTypeId* retired = FindRetiredTypeId(typeId))
        if (const CompareOperatorRow* row = FindCompareOperator(retired->genericTypeId);
            row && row->compareTypeId == retired->genericTypeId)
            return retired->genericTypeId;
    return static_cast<std::int16_t>(typeId);
}

bool CompareInputs(CompareOperator op, CConnectorIn& first, CConnectorIn& second, TriggerId id) {
    // Only the first input's type is looked at; the second is pulled as that same type. The first
    // value goes into a local before the second pull because C++ leaves the evaluation order of
    // function arguments open, and the inputs should be pulled in a fixed order.
    switch (first.GetType()) {
        case kString: {
            const CString a = first.R2L_GetString(id);
            return HoldsForTexts(op, a, second.R2L_GetString(id));
        }
        case kFloat: {
            const float a = first.R2L_GetFloat(id);
            return Holds(op, a, second.R2L_GetFloat(id));
        }
        case kInt: {
            const std::int32_t a = first.R2L_GetInt(id);
            return Holds(op, a, second.R2L_GetInt(id));
        }
        case kBoolean: {
            const int a = first.R2L_GetBoolean(id) ? 1 : 0;
            return Holds(op, a, second.R2L_GetBoolean(id) ? 1 : 0);
        }
        case kFloatArray: {
            const std::vector<float>* a = first.R2L_GetFloatArray(id);
            return ArraysHold(a, second.R2L_GetFloatArray(id),
                              [op](float x, float y) { return PairFails(op, x, y); });
        }
        case kIntArray: {
            const std::vector<std::int32_t>* a = first.R2L_GetIntArray(id);
            return ArraysHold(a, second.R2L_GetIntArray(id),
                              [op](std::int32_t x, std::int32_t y) { return PairFails(op, x, y); });
        }
        case kStringArray: {
            const std::vector<CString>* a = first.R2L_GetStringArray(id);
            return ArraysHold(a, second.R2L_GetStringArray(id),
                              [op](const CString& x, const CString& y) { return PairFails(op, x.Compare(y), 0); });
        }
        default: return false;
    }
}
