/*
 * Holds one table of pull functions for the whole process and routes each request of a variable
 * through it. The entries start null, so until they are installed the queries answer null or -1.
 */
#include "asm/CodeInputPulls.h"

CodeInputPulls& GetCodeInputPulls() {
    static CodeInputPulls pulls;
    return pulls;
}

namespace {

template <typename Result>
Result* Pull(CConnectorBase* connector, Result* (*pull)(CConnectorBase&, std::uint32_t), std::uint32_t id) {
    const CodeInputPulls& pulls = GetCodeInputPulls();
    // The order of the tests matters: the connector is checked before it is dereferenced, and
    // isInput confirms its type before the pull treats it as an input.
    return connector && pulls.isInput && pull && pulls.isInput(*connector) ? pull(*connector, id) : nullptr;
}

}  // namespace

int CodeInputType(CConnectorBase* connector) {
    const CodeInputPulls& pulls = GetCodeInputPulls();
    return connector && pulls.isInput && pulls.type && pulls.isInput(*connector) ? pulls.type(*connector) : -1;
}

MemData* PullCodeInputMem(CConnectorBase* connector, std::uint32_t id) {
    return Pull(connector, GetCodeInputPulls().mem, id);
}

MemArray* PullCodeInputMemArray(CConnectorBase* connector, std::uint32_t id) {
    return Pull(connector, GetCodeInputPulls().memArray, id);
}

std::vector<float>* PullCodeInputFloatArray(CConnectorBase* connector, std::uint32_t id) {
    return Pull(connector, GetCodeInputPulls().floatArray, id);
}

std::vector<std::int32_t>* PullCodeInputIntArray(CConnectorBase* connector, std::uint32_t id) {
    return Pull(connector, GetCodeInputPulls().intArray, id);
}
