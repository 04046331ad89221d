/*
 * Supplies the table through which logic component classes can be looked up by name and built.
 * Each row ties a class name, as text, to the MakeComponent instantiation for the class of that
 * name and carries two numbers along with it. The rows for queues and stacks name aliases of one
 * template, CInstQueueOrStack: CInstIntStack, for example, is that template with a 32-bit integer
 * element and IsStack true. The table is constant and private to this unit, so LogicClasses is the
 * way to reach it.
 */
#include "catalogue/FamilyClassTables.h"

#include "components/logic/CInstBoolEdge.h"
#include "components/logic/CInstBoolNot.h"
#include "components/logic/CInstBooleanAnd.h"
#include "components/logic/CInstBooleanOr.h"
#include "components/logic/CInstBooleanXOr.h"
#include "components/logic/CInstCounter.h"
#include "components/logic/CInstCounterUpDown.h"
#include "components/logic/CInstFloatRand.h"
#include "components/logic/CInstFloatSlide.h"
#include "components/logic/CInstIfThenElse.h"
#include "components/logic/CInstIntLoop.h"
#include "components/logic/CInstIntTransition.h"
#include "components/logic/CInstQueueOrStack.h"
#include "core/MakeComponent.h"

namespace {

// Boolean logic and conditions, counters, loops, random numbers, queues, stacks and the slide.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstBooleanAnd", &MakeComponent<CInstBooleanAnd>, 27080, 27081},
    {"CInstBooleanOr", &MakeComponent<CInstBooleanOr>, 27082, 27083},
    {"CInstBooleanXOr", &MakeComponent<CInstBooleanXOr>, 27084, 27085},
    {"CInstBoolNot", &MakeComponent<CInstBoolNot>, 27086, 27087},
    {"CInstBoolToTrue", &MakeComponent<CInstBoolToTrue>, 27088, 27089},
    {"CInstBoolToFalse", &MakeComponent<CInstBoolToFalse>, 27090, 27091},
    {"CInstIntTransition", &MakeComponent<CInstIntTransition>, 25786, 27092},
    {"CInstIfThenElse", &MakeComponent<CInstIfThenElse>, 22521, 27093},
    {"CInstCounter", &MakeComponent<CInstCounter>, 21132, 27094},
    {"CInstCounterUpDown", &MakeComponent<CInstCounterUpDown>, 21140, 27095},
    {"CInstIntLoop", &MakeComponent<CInstIntLoop>, 22931, 27096},
    {"CInstFloatRand", &MakeComponent<CInstFloatRand>, 24910, 27097},
    {"CInstFloatQueue", &MakeComponent<CInstFloatQueue>, 24840, 27098},
    {"CInstFloatStack", &MakeComponent<CInstFloatStack>, 25436, 27099},
    {"CInstIntQueue", &MakeComponent<CInstIntQueue>, 24859, 27100},
    {"CInstIntStack", &MakeComponent<CInstIntStack>, 25455, 27101},
    {"CInstStringQueue", &MakeComponent<CInstStringQueue>, 24878, 27102},
    {"CInstStringStack", &MakeComponent<CInstStringStack>, 25474, 27103},
    {"CInstFloatSlide", &MakeComponent<CInstFloatSlide>, 25384, 27104},
};

}  // namespace

// The span only points at kClasses, which lives as long as the program, so a caller may keep it.
// Its length comes from the array type, so a new row needs no count changed here.
std::span<const ComponentClassFactory> LogicClasses() { return kClasses; }
