#pragma once
// The operator of the comparing components, which their type id names (one id per operator for
// the pull form and one for the trigger form), and the comparison of two inputs they share.
#include <cstdint>

#include "core/CInst.h"

class CConnectorIn;

enum class CompareOperator { Equal, Less, LessOrEqual, Greater, GreaterOrEqual };

struct CompareOperatorRow {
    CompareOperator op;
    std::int16_t compareTypeId;
    std::int16_t compareTriggerTypeId;
    // String resources: the captions, and the operator texts that open the descriptions.
    UINT compareCaption;
    UINT compareText;
    UINT compareTriggerCaption;
    UINT compareTriggerText;
};

// The texts that follow the operator text in the descriptions.
constexpr UINT kCompareCommonText = 20092;
constexpr UINT kCompareTriggerCommonText = 20294;

// The row of a comparing type id of either form; null for any other id.
const CompareOperatorRow* FindCompareOperator(int typeId);
// The compare type id that a retired compare id loads as; any other id is answered unchanged.
std::int16_t MapLegacyCompareType(int typeId);

// Input 0 against input 1, both pulled with the id by input 0's type. Texts compare byte by byte,
// case-sensitive; floats exactly (a NaN fails every operator); booleans as 0 and 1. Arrays hold
// when both are present, of one length, and no element pair fails; a pair fails equal when it is
// not equal, and the others when the opposite ordering holds (so a NaN pair fails equal only).
// Template and any other type: false.
bool CompareInputs(CompareOperator op, CConnectorIn& first, CConnectorIn& second, TriggerId id);
