/*
 * Holds the one state of the process in a function-local static, which is built on the first call,
 * even with several threads.
 */
#include "plugin/PluginProcessState.h"

PluginProcessState& GetPluginProcessState() {
    static PluginProcessState state;
    return state;
}
