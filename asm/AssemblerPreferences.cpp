/*
 * Returns one shared, mutable record, initially pointing at a static flag.
 */
#include "asm/AssemblerPreferences.h"

AssemblerPreferences& GetAssemblerPreferences() {
    static bool largeArrayWarningShown = false;
    static AssemblerPreferences preferences{&largeArrayWarningShown};
    return preferences;
}
