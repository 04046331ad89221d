#pragma once
// The base of every component that contributes machine code to a compiled stream section. A
// section is compiled by walking backwards from its sink through the stream inputs, one pass per
// operation, each component answering each pass once (the stamps below):
//   R2L_AllocateOffsets  outputs, then sources, then private variables get data offsets;
//   R2L_Compile          one stage buffer of code, sources before consumers;
//   R2L_InitSound        private variables handed to a poly section (poly only);
//   R2L_InitData         initial values written into the sink's sound process.
// Variables named "in<i>" and "out<i>" are the connectors' values; every other variable of the
// unit is private to the instance. A primitive's text is assembled once per process under its
// class name; each instance works on a clone (its own offsets and bound constants).
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/CInst.h"

class CompiledCodeUnit;

// Data bytes an output of this connector type occupies: 32 for the double stream types, 16 for
// the other stream types, 0 for every other type.
int GetStreamSlotSize(ConnectorTypeId type);

class CInstStreamBase : public CInst {
public:
    CInstStreamBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamBase() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    bool HasError() override;

    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    // 0 for an output index beyond the outputs.
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void L2R_OffsetChange(TriggerId passId, CInst* source, WORD index) override;
    void R2L_SetInOutType(TriggerId passId, ConnectorTypeId type, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    // Prefix tests only: a private variable must begin with neither.
    virtual bool IsOutputVariableName(std::string_view name) const;
    virtual bool IsInputVariableName(std::string_view name) const;

    // The cached unit's clone under the key; false without an engine or when nothing is cached.
    bool TakeCachedCode(const std::string& key);
    // Assembles and caches the text under the key when nothing is cached yet (a failed assembly is
    // cached like any other), then holds a clone. Nothing without an engine.
    void LoadOrAssembleCode(const std::string& key, const std::string& text);
    // Both of the above: true when the component now holds a unit.
    bool ObtainCode(const std::string& key, const std::string& text);
    // Every relocation of the `__const` name gets the address; nothing without a unit.
    void BindConstant(std::string_view name, const void* address);

    // The connector's type adapted to the chain type `type` when it is declared Stream,
    // StreamBoolean or StreamDouble (declared 0: the symbol's declaration). An input then sends
    // the new type on to its sources unless passId is -1.
    // True when the input adapted and the type went on up its links.
    bool SetInputStreamType(int i, ConnectorTypeId type, TriggerId passId, ConnectorTypeId declared);
    void SetOutputStreamType(int i, ConnectorTypeId type, ConnectorTypeId declared);

    // The code component's error mark, carried up to the enclosing modules.
    void SetCodeError();
    void ClearCodeError();

    CompiledCodeUnit* GetCodeUnit() const { return m_code.get(); }
    const std::vector<std::int32_t>& GetOutputOffsets() const { return m_outputOffsets; }

protected:
    // Replaces the unit (the code component compiles its own).
    void SetCodeUnit(std::unique_ptr<CompiledCodeUnit> unit);

private:
    bool AdaptsTo(ConnectorTypeId type, ConnectorTypeId declared, ConnectorTypeId& adapted) const;

    std::unique_ptr<CompiledCodeUnit> m_code;
    TriggerId m_activePass = 0xFFFFFFFF;
    bool m_active = false;
    TriggerId m_allocationPass = 0xFFFFFFFF;
    TriggerId m_dataPass = 0xFFFFFFFF;
    TriggerId m_soundPass = 0xFFFFFFFF;
    TriggerId m_endPointPass = 0xFFFFFFFF;
    TriggerId m_compilePasses[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    std::vector<std::int32_t> m_outputOffsets;
    TriggerId m_typePass = 0xFFFFFFFF;
    TriggerId m_relinkPass = 0xFFFFFFFF;
    TriggerId m_offsetChangePass = 0;
    bool m_codeError = false;
};
