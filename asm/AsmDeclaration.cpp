#include "asm/AsmDeclaration.h"

void AsmDeclaration::Reset() {
    name.Empty();
    for (CString& lane : laneValues) lane = "0";
    arraySize = "1";
    randLow.Empty();
    randHigh.Empty();
    initMode = 0;
}
