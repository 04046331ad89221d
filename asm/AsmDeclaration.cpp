/*
 * Sets the defaults each declared name starts from, and checks an array's size with eight bytes
 * per element for double and four for any other keyword.
 */
#include "asm/AsmDeclaration.h"

#include "asm/CVarArray.h"
#include "asm/ValueText.h"

void AsmDeclaration::Reset() {
    name.Empty();
    for (CString& lane : laneValues) lane = "0";
    arraySize = "1";
    randLow.Empty();
    randHigh.Empty();
    initMode = 0;
}

bool IsDeclarableArray(std::string_view keyword, std::string_view sizeText) {
    const std::int32_t elementSize = keyword == "double" ? 8 : 4;
    return IsAcceptedArrayLength(ParseValueTextInt(sizeText), elementSize);
}
