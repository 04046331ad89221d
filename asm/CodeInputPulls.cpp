#include "asm/CodeInputPulls.h"

#include "core/CConnectorBase.h"

CodeInputPulls& GetCodeInputPulls() {
    static CodeInputPulls pulls;
    return pulls;
}

MemData* PullCodeInputMem(CConnectorBase* connector, std::uint32_t id) {
    const CodeInputPulls& pulls = GetCodeInputPulls();
    return connector && connector->IsInput() && pulls.mem ? pulls.mem(*connector, id) : nullptr;
}

MemArray* PullCodeInputMemArray(CConnectorBase* connector, std::uint32_t id) {
    const CodeInputPulls& pulls = GetCodeInputPulls();
    return connector && connector->IsInput() && pulls.memArray ? pulls.memArray(*connector, id) : nullptr;
}
