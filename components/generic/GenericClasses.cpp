/*
 * Lists the component classes of this family so that they can be created without the caller
 * knowing their C++ types. Each row pairs a class name with a pointer to the MakeComponent
 * instance for that class, mostly followed by two numbers. Naming the instance is what pulls in
 * the class, so each row needs its class's header included above. The table is constant and
 * private to this translation unit; the rest of the program reaches it through the one function at
 * the end.
 */
#include "catalogue/FamilyClassTables.h"

#include "components/generic/CInstAllAbs.h"
#include "components/generic/CInstAllAdd.h"
#include "components/generic/CInstAllArrayAppend.h"
#include "components/generic/CInstAllArrayBuilder.h"
#include "components/generic/CInstAllArraySplit.h"
#include "components/generic/CInstAllAtan2.h"
#include "components/generic/CInstAllChanged.h"
#include "components/generic/CInstAllCompare.h"
#include "components/generic/CInstAllCompareTrigger.h"
#include "components/generic/CInstAllDivide.h"
#include "components/generic/CInstAllHypot.h"
#include "components/generic/CInstAllLSwitch.h"
#include "components/generic/CInstAllLength.h"
#include "components/generic/CInstAllMax.h"
#include "components/generic/CInstAllMin.h"
#include "components/generic/CInstAllModulo.h"
#include "components/generic/CInstAllMultiply.h"
#include "components/generic/CInstAllSelect.h"
#include "components/generic/CInstAllSort.h"
#include "components/generic/CInstAllSubtract.h"
#include "components/generic/CInstAllSum.h"
#include "components/generic/CInstAllTSwitch.h"
#include "components/generic/CInstAllTeachingGoal.h"
#include "components/generic/CInstAllTriggerBlocker.h"
#include "components/generic/CInstAllTriggerSwitch.h"
#include "components/generic/CInstBusEnd.h"
#include "components/generic/CInstBusGroup.h"
#include "components/generic/CInstModMatrix.h"
#include "components/generic/CInstMultiplexer.h"
#include "components/generic/CInstSelector.h"
#include "components/generic/CInstStateMachine.h"
#include "components/generic/CInstTriggerDiv.h"
#include "components/generic/CInstTriggerThread.h"
#include "components/generic/CInstTriggerToIndex.h"
#include "core/MakeComponent.h"

namespace {

// The type-adaptive components; retired ids make their generic class (RetiredTypeIds).
constexpr ComponentClassFactory kClasses[] = {
    {"CInstAllAdd", &MakeComponent<CInstAllAdd>, 20058, 20057},
    {"CInstAllSubtract", &MakeComponent<CInstAllSubtract>, 20170, 20169},
    {"CInstAllMultiply", &MakeComponent<CInstAllMultiply>, 20162, 20161},
    {"CInstAllDivide", &MakeComponent<CInstAllDivide>, 20101, 20100},
    {"CInstAllModulo", &MakeComponent<CInstAllModulo>, 20160, 20159},
    {"CInstAllMax", &MakeComponent<CInstAllMax>, 20156, 20155},
    {"CInstAllMin", &MakeComponent<CInstAllMin>, 20158, 20157},
    {"CInstAllAtan2", &MakeComponent<CInstAllAtan2>, 20586, 20585},
    {"CInstAllHypot", &MakeComponent<CInstAllHypot>, 20605, 20606},
    {"CInstAllAbs", &MakeComponent<CInstAllAbs>, 20146, 20147},
    {"CInstAllSum", &MakeComponent<CInstAllSum>, 20148, 20149},
    {"CInstAllLength", &MakeComponent<CInstAllLength>, 21783, 21784},
    {"CInstAllTeachingGoal", &MakeComponent<CInstAllTeachingGoal>, 25690, 25689},
    {"CInstAllArrayAppend", &MakeComponent<CInstAllArrayAppend>, 22565, 22566},
    {"CInstAllArrayBuilder", &MakeComponent<CInstAllArrayBuilder>, 20915, 20914},
    {"CInstAllArraySplit", &MakeComponent<CInstAllArraySplit>, 20084, 20083},
    {"CInstAllSelect", &MakeComponent<CInstAllSelect>, 20168, 20167},
    {"CInstAllSort", &MakeComponent<CInstAllSort>, 20150, 20151},
    {"CInstAllChanged", &MakeComponent<CInstAllChanged>, 20086, 20085},
    // The comparing classes take their texts from their operator (CompareOperator).
    {"CInstAllCompare", &MakeComponent<CInstAllCompare>},
    {"CInstAllCompareTrigger", &MakeComponent<CInstAllCompareTrigger>},
    {"CInstAllLSwitch", &MakeComponent<CInstAllLSwitch>, 20145, 20144},
    {"CInstAllTSwitch", &MakeComponent<CInstAllTSwitch>, 20176, 20175},
    {"CInstAllTriggerBlocker", &MakeComponent<CInstAllTriggerBlocker>, 20172, 20171},
    {"CInstAllTriggerSwitch", &MakeComponent<CInstAllTriggerSwitch>, 20174, 20173},
    {"CInstStateMachine", &MakeComponent<CInstStateMachine>, 25962, 25961},
    {"CInstTriggerDiv", &MakeComponent<CInstTriggerDiv>, 27230, 27231},
    {"CInstTriggerThread", &MakeComponent<CInstTriggerThread>, 25814, 27262},
    {"CInstTriggerToIndex", &MakeComponent<CInstTriggerToIndex>, 22553, 28085},
    {"CInstBusGroup", &MakeComponent<CInstBusGroup>, 21164, 28086},
    {"CInstBusEnd", &MakeComponent<CInstBusEnd>, 21662, 28087},
    {"CInstMultiplexer", &MakeComponent<CInstMultiplexer>, 23642, 28088},
    {"CInstSelector", &MakeComponent<CInstSelector>, 23937, 23936},
    {"CInstModMatrix", &MakeComponent<CInstModMatrix>, 23058, 23060},
};

}  // namespace

// The span refers to the constant array itself, which has static storage, so it stays valid for
// the whole run and nothing is copied. Its length comes from the array, so a new row is included
// without a count to update. A row must keep the name and the class in the template argument in
// step: they are written separately, and the compiler does not notice a name that belongs to
// another class. The two comparing rows leave out the trailing numbers, so those members take
// their defaults, and a reader of the table has to expect such rows.
std::span<const ComponentClassFactory> GenericClasses() { return kClasses; }
