#pragma once
// Test stand-in for the engine object: the state a component reaches through its environment
// (core/ComponentEnvironment.h), as plain fields a test sets and inspects.
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "platform/win32/Sync.h"
#include "support/StandInTimedEvents.h"

class CSynth {
public:
    struct StateChange {
        CInst* component;
        CStateData* before;
    };

    TriggerId triggerCounter = 0;
    int triggerLimitMode = 0;

    bool hasLoadProgress = false;
    bool loadProgressCancelled = false;
    int loadProgressSteps = 0;

    int updateDepth = 0;
    int fanOutDepth = 0;
    CInstCustom* currentModule = nullptr;
    CInst* mouseTarget = nullptr;
    bool destroying = false;
    bool loading = false;
    std::vector<CInst*> loadedComponents;
    std::vector<CInst*> droppedFromRedrawQueues;
    CMutex arrayMutex;

    bool hasSchematicWindow = false;
    std::vector<StateChange> stateChanges;

    double eventTime = 0;
    std::vector<std::unique_ptr<CTimedEventMIDI>> guiHeap;
};
