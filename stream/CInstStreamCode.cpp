/*
 * Holds a component whose text, DSP code or assembler, is turned into a compiled unit that runs on
 * streams. Text becomes assembler in m_asmText, Recompile assembles it, and the unit's declared
 * inputs and outputs then decide which connectors exist. Output 0 carries the text, so the code's
 * output j sits at connector j + 1 throughout. Offsets and stream types are settled in passes
 * marked with trigger ids, so that one pass handles the component once. The unit is shared with
 * the audio thread, and its replacement in Recompile happens under AudioMutex.
 */
#include "stream/CInstStreamCode.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "asm/Assembler.h"
#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "codeedit/CMultiLineEditor.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/ColourGeometry.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/ProcessGlobals.h"
#include "core/ResourceBitmaps.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "dsp/DspTranslate.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/Sync.h"
#include "stream/CCodeParser.h"

using Gdiplus::RectF;

namespace {

using connector_types::kTemplate;
// The stream type that the outputs fall back to when their links change, before the type is worked
// out again.
constexpr ConnectorTypeId kStream = 39;
constexpr UINT kErrorFrameBitmap = 6005;
// Upper limit for the width and the height of the text area, applied in Resize.
constexpr float kMaxTextAreaSize = 1020.0f;
constexpr const char* kCompatibilityPragma = "# COMPATIBILITY_3_0_8 // remove this line and check for errors\r\n";

// True for inputs that feed a variable with a single value. These get storage of their own in the
// unit, while stream inputs read the slot of their source.
bool IsValueInputType(ConnectorTypeId type) { return type != kTemplate && !ConnectorTypeHasTrait(type, AnyStream); }

// The result is a view into the caller's text, so it must not outlive that text or a change to it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

void ReplaceAll(std::string& text, const std::string& pattern, std::string_view replacement) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (pattern.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

// Old records numbered the default stage 1: "stage ( 1 )" in DSP code, "stage 1;" in assembler.
void RenumberOldStages(std::string& text, bool dsp) {
    std::size_t position = 0;
    for (std::size_t s = text.find("stage", position); s != std::string::npos; s = text.find("stage", position)) {
        position = s + 5;
        if (dsp) {
            const std::size_t open = text.find('(', s + 5);
            // The next parenthesis may belong to something else: in "stage = f(1)" the part before
            // it is "stage = f", so this occurrence is skipped.
            if (open == std::string::npos || Trimmed(std::string_view(text).substr(s, open - s)) != "stage") continue;
            const std::size_t close = text.find(')', open);
            if (close == std::string::npos || Trimmed(std::string_view(text).substr(open + 1, close - open - 1)) != "1")
                continue;
            // Every identical spelling is replaced at once. Copies before s were already rewritten
            // when the scan passed them, so s still points at this occurrence, and the scan goes
            // on 8 characters later, the length of "stage(2)".
            ReplaceAll(text, text.substr(s, close - s + 1), "stage(2)");
            position = s + 8;
        } else {
            const std::size_t end = text.find(';', s + 5);
            if (end == std::string::npos || Trimmed(std::string_view(text).substr(s + 5, end - s - 5)) != "1") continue;
            // "stage 1;" becomes "stage2;", which has 7 characters, hence the step below.
            ReplaceAll(text, text.substr(s, end - s + 1), "stage2;");
            position = s + 7;
        }
    }
}

// Both units with every variable at offset 0 and every symbol bound to 0, as records: what they
// hold apart from where a section placed them.
std::vector<BYTE> UnlinkedRecord(const CompiledCodeUnit& unit) {
    // Work is done on a clone, because the unit passed in may be the one about to run and must
    // keep its offsets and bindings.
    std::unique_ptr<CompiledCodeUnit> copy = unit.Clone();
    for (int v = 0; v < copy->GetVariableCount(); ++v) copy->SetVariableOffset(copy->GetVariable(v)->GetName().View(), 0);
    for (const CodeRelocation& relocation : unit.GetRelocations()) copy->BindSymbol(relocation.name.View(), 0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        copy->Save(ar);
        // Closed before the bytes are read, so that nothing is still waiting in the archive's
        // buffer.
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// A failed assembly never matches, so a stored unit cannot be kept on the strength of text that
// does not assemble.
bool SameCode(const CompiledCodeUnit& stored, const CompiledCodeUnit& assembled) {
    return !assembled.IsFailed() && UnlinkedRecord(stored) == UnlinkedRecord(assembled);
}

}  // namespace

// Type id 154 selects DSP code; any other id is treated as assembler. One editor serves typing and
// the other draws the text in the schematic.
CInstStreamCode::CInstStreamCode(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y),
      m_codeKind(typeId == 154 ? DspCode : AssemblerCode),
      m_parser(std::make_unique<CCodeParser>(*this)),
      m_editingEditor(std::make_unique<CMultiLineEditor>(this)),
      m_drawingEditor(std::make_unique<CMultiLineEditor>(this)) {
    AddToAfterLoadList();
}

CInstStreamCode::~CInstStreamCode() = default;

CString CInstStreamCode::GetCaption() { return ResourceString(m_codeKind == DspCode ? 20884 : 20883); }
CString CInstStreamCode::GetDescription() { return ResourceString(m_codeKind == DspCode ? 20882 : 20881); }

// --- Text and code

CString CInstStreamCode::TranslateSource(const CString& source) const {
    if (m_codeKind != DspCode) return source;
    try {
        return TranslateDspCode(source);
    } catch (const std::exception&) {
        // Treated as text that does not parse: nothing is declared or compiled.
        return CString();
    }
}

// Announces on output 0 that the text has changed; the fresh id keeps this apart from earlier
// passes.
void CInstStreamCode::SendTextChanged() {
    if (GetSynth() && !m_outputs.empty()) m_outputs[0]->Send(NextTriggerId());
}

// The lock covers the whole exchange, so the audio thread does not meet a unit whose connectors
// are half updated. UpdateConnectors comes before BindInputVariables because binding goes by the
// names and types it gives the inputs.
void CInstStreamCode::Recompile() {
    if (!GetSynth()) return;
    CSingleLock audio(&AudioMutex, true);
    SetCodeUnit(nullptr);
    SetCodeUnit(Assemble(m_asmText, AsmTargetX86_64));
    UpdateConnectors(false);
    BindInputVariables();
}

// Matches the connectors to what the unit declares. With keepExtra, surplus connectors stay;
// otherwise unlinked ones are taken from the end and kept as spares, so that they can return with
// the same object.
void CInstStreamCode::UpdateConnectors(bool keepExtra) {
    CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) return;
    const std::vector<CodeIoEntry>& outputs = unit->GetOutputs();
    const std::vector<CodeIoEntry>& inputs = unit->GetInputs();
    bool changed = false;

    // Output 0 is not declared by the code and must exist here: with no outputs at all this
    // unsigned subtraction would wrap.
    const std::size_t existing = m_outputs.size() - 1;
    if (existing < outputs.size()) {
        for (std::size_t m = existing; m < outputs.size(); ++m) AddOutputConnector(outputs[m].type, true);
        changed = true;
    } else if (outputs.size() < existing && !keepExtra) {
        // RemoveLastOutput leaves a linked output alone, so a linked surplus output also holds
        // those in front of it.
        for (std::size_t m = outputs.size(); m < existing; ++m) RemoveLastOutput();
        changed = true;
    }
    for (std::size_t j = 0; j < outputs.size() && j + 1 < m_outputs.size(); ++j) {
        CConnectorOut& output = *m_outputs[j + 1];
        output.SetType(outputs[j].type);
        output.SetIndex(static_cast<int>(j + 1));
        output.SetName(outputs[j].name);
    }

    const std::size_t count = m_inputs.size();
    if (count < inputs.size()) {
        for (std::size_t m = count; m < inputs.size(); ++m) AddInputConnector(inputs[m].type, true);
        changed = true;
    } else if (inputs.size() < count && !keepExtra) {
        for (std::size_t m = inputs.size(); m < count; ++m) {
            // Only the end of the list can go. With inputs 0 to 4, two declared and a link on 3,
            // input 4 is removed and 2 and 3 stay.
            if (!m_inputs.back()->GetLinks().empty()) break;
            // Put at the front, so that spares remain in index order: removing 3 and then 2 leaves
            // 2, 3, and the next added input gets 2 back.
            m_spareInputs.insert(m_spareInputs.begin(), std::move(m_inputs.back()));
            m_inputs.pop_back();
        }
        changed = true;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        CConnectorIn& input = *m_inputs[i];
        input.SetType(inputs[i].type);
        input.SetIndex(static_cast<int>(i));
        input.SetName(inputs[i].name);
        input.R2L_SetInOutType(NextTriggerId(), inputs[i].type);
    }
    // Done last, since the stream type is applied to connectors that must already exist.
    SetStreamType(m_streamType, NextTriggerId());
    if (changed) {
        // Inputs start one row lower than outputs (y = 3 against 1), hence the + 1. Two outputs
        // and three inputs need 2 * max(2, 4) = 8. The height only grows here, so a size chosen by
        // the user is not reduced.
        const float needed = 2.0f * static_cast<float>(std::max(m_outputs.size(), m_inputs.size() + 1));
        m_height = std::max(m_height, needed);
    }
}

// Attaches each value input to the unit's variables of the same name. A new unit has new
// variables, so this must follow every SetCodeUnit that installs one to be run.
void CInstStreamCode::BindInputVariables() {
    CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) return;
    for (const auto& input : m_inputs) {
        if (!IsValueInputType(input->GetType())) continue;
        const CString name = input->GetName();
        for (int v = 0; v < unit->GetVariableCount(); ++v) {
            CVar* variable = unit->GetVariable(v);
            if (variable->GetName() == name) variable->AttachConnector(input.get());
        }
    }
}

// Paints only when the module that holds this component is the one on show.
void CInstStreamCode::PaintNewConnector() {
    IComponentEngine* synth = GetEngine();
    if (!synth || !synth->Window().GetSchematicWindow() || m_parent != synth->GetCurrentModule()) return;
    synth->Window().GetSchematicWindow()->PaintComponentDirect(this, false);
}

// A reused spare also takes the place of its new index, so that it lines up with the others.
void CInstStreamCode::AddInputConnector(ConnectorTypeId type, bool draw) {
    const int index = static_cast<int>(m_inputs.size());
    const auto y = static_cast<std::int16_t>(2 * index + 3);
    std::unique_ptr<CConnectorIn> input;
    // Noted before a spare is taken, because taking the last one would make the list look empty.
    // Only a newly created connector is painted.
    const bool created = m_spareInputs.empty();
    if (created) {
        input = std::make_unique<CConnectorIn>(this, index, 0, y);
    } else {
        input = std::move(m_spareInputs.front());
        m_spareInputs.erase(m_spareInputs.begin());
        input->SetIndex(index);
        input->SetOffset(0, y);
    }
    input->SetType(type);
    m_inputs.push_back(std::move(input));
    if (created && draw) PaintNewConnector();
}

void CInstStreamCode::AddOutputConnector(ConnectorTypeId type, bool draw) {
    const int index = static_cast<int>(m_outputs.size());
    // The column follows the current width, so the width must be set first. With width 20.5,
    // output 2 lands at x = 22, y = 5.
    const auto x = static_cast<std::int16_t>(std::floor(m_width) + 2);
    const auto y = static_cast<std::int16_t>(2 * index + 1);
    std::unique_ptr<CConnectorOut> output;
    const bool created = m_spareOutputs.empty();
    if (created) {
        output = std::make_unique<CConnectorOut>(this, index, x, y);
    } else {
        output = std::move(m_spareOutputs.front());
        m_spareOutputs.erase(m_spareOutputs.begin());
        output->SetIndex(index);
        output->SetOffset(x, y);
    }
    output->SetType(type);
    m_outputs.push_back(std::move(output));
    if (created && draw) PaintNewConnector();
}

// Output 0 stays, and so does a linked output; callers get no sign that nothing was removed.
void CInstStreamCode::RemoveLastOutput() {
    if (m_outputs.size() < 2 || !m_outputs.back()->GetLinks().empty()) return;
    m_spareOutputs.insert(m_spareOutputs.begin(), std::move(m_outputs.back()));
    m_outputs.pop_back();
}

void CInstStreamCode::SetStreamType(ConnectorTypeId type, TriggerId passId) {
    // Stored even without a unit, so that the next UpdateConnectors can apply it to the new code.
    m_streamType = type;
    CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) return;
    const std::vector<CodeIoEntry>& outputs = unit->GetOutputs();
    const std::vector<CodeIoEntry>& inputs = unit->GetInputs();
    for (std::size_t j = 0; j < outputs.size(); ++j) SetOutputStreamType(static_cast<int>(j + 1), type, outputs[j].type);
    for (std::size_t i = 0; i < inputs.size(); ++i) SetInputStreamType(static_cast<int>(i), type, passId, inputs[i].type);
}

void CInstStreamCode::RefreshInputVariable(TriggerId id, WORD index) {
    CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit || index >= m_inputs.size() || !IsValueInputType(m_inputs[index]->GetType())) return;
    // From whichever thread sends the value, into the areas the audio thread runs.
    CSingleLock audio(&AudioMutex, true);
    unit->RefreshVariable(m_inputs[index]->GetName().View(), id);
}

bool CInstStreamCode::IsOutputVariableName(std::string_view name) const {
    const CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) return false;
    const auto& outputs = unit->GetOutputs();
    return std::any_of(outputs.begin(), outputs.end(), [name](const CodeIoEntry& entry) { return entry.name.View() == name; });
}

// Unlike the test for outputs, this one counts stream inputs only. A value input therefore gives
// false and is given its own storage in R2L_AllocateOffsets.
bool CInstStreamCode::IsInputVariableName(std::string_view name) const {
    const CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) return false;
    const auto& inputs = unit->GetInputs();
    return std::any_of(inputs.begin(), inputs.end(), [name](const CodeIoEntry& entry) {
        return entry.name.View() == name && ConnectorTypeHasTrait(entry.type, AnyStream);
    });
}

// --- Stream passes

void CInstStreamCode::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    // Several outputs may lead here in one pass, and only the first visit allocates. The stamp is
    // set before going upstream, so a path that leads back here ends at this test.
    if (!offset || m_allocationStamp == passId) return;
    m_allocationStamp = passId;
    m_offsets.clear();
    CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) {
        for (const auto& input : m_inputs) input->R2L_AllocateOffsets(passId, offset);
        return;
    }
    // Each output takes a slot and moves the offset on: with slots of 16 bytes and a start at 32,
    // two outputs get 32 and 48 and the inputs' sources continue from 64.
    for (const CodeIoEntry& entry : unit->GetOutputs()) {
        unit->SetVariableOffset(entry.name.View(), *offset);
        m_offsets.push_back(*offset);
        *offset += GetStreamSlotSize(entry.type);
    }
    for (const auto& input : m_inputs) input->R2L_AllocateOffsets(passId, offset);
    for (int v = 0; v < unit->GetVariableCount(); ++v) {
        CVar* variable = unit->GetVariable(v);
        const std::string_view name = variable->GetName().View();
        // Stream variables have slots elsewhere; what remains, internal variables and value
        // inputs, gets space here.
        if (IsInputVariableName(name) || IsOutputVariableName(name)) continue;
        variable->SetDataOffset(*offset);
        unit->SetVariableOffset(name, *offset);
        *offset += variable->GetByteSize();
    }
    const std::vector<CodeIoEntry>& inputs = unit->GetInputs();
    // A stream input uses the slot of its source, so this must come after the sources have
    // allocated theirs above.
    for (std::size_t i = 0; i < m_inputs.size() && i < inputs.size(); ++i) {
        if (IsInputVariableName(inputs[i].name.View()))
            unit->SetVariableOffset(inputs[i].name.View(), m_inputs[i]->R2L_GetOffset(passId));
    }
}

int CInstStreamCode::R2L_GetOffset(TriggerId, WORD index) {
    // Index 1 is the first declared output, m_offsets[0]. Output 0 and indexes past the end give
    // 0.
    return index >= 1 && index <= m_offsets.size() ? m_offsets[index - 1u] : 0;
}

CString CInstStreamCode::R2L_GetString(TriggerId, WORD) {
    const CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) return CString();
    // DSP code shows the assembler it was translated to, while assembler shows a dump of its unit.
    return m_codeKind == DspCode ? m_asmText : unit->Dump();
}

void CInstStreamCode::L2R_TriggerId(TriggerId id, WORD index) { RefreshInputVariable(id, index); }

// For an input that may be poly or mono, a new link means its type has to be asked for again, once
// per id, and the call ends there. Other inputs refresh their variable and go on to the base
// class.
void CInstStreamCode::L2R_ReLink(TriggerId id, WORD index) {
    const CompiledCodeUnit* unit = GetCodeUnit();
    if (unit && index < unit->GetInputs().size() && index < m_inputs.size() &&
        ConnectorTypeHasTrait(unit->GetInputs()[index].type, PolyOrMono)) {
        if (id == m_typeStamp) return;
        m_typeStamp = id;
        m_inputs[index]->R2L_SetInOutType(NextTriggerId(), m_inputs[index]->GetType());
        return;
    }
    RefreshInputVariable(id, index);
    CInst::L2R_ReLink(id, index);
}

// Shares m_typeStamp with L2R_ReLink. A second arrival in the same pass stops, which ends type
// passes that run in a circle; otherwise a type reaching a plain stream output is applied to the
// other streams too.
void CInstStreamCode::R2L_SetInOutType(TriggerId passId, ConnectorTypeId type, WORD index) {
    type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Opaque);
    if (passId == m_typeStamp) {
        passage.Stopped(type);
        return;
    }
    m_typeStamp = passId;
    passage.Begin(type);
    if (IsOutputStream(index)) SetStreamType(type, passId);
}

bool CInstStreamCode::IsOutputStream(WORD index) {
    const CompiledCodeUnit* unit = GetCodeUnit();
    // Index 0 is refused first, since index - 1u would wrap to a huge number.
    if (index < 1 || !unit || index - 1u >= unit->GetOutputs().size()) return false;
    return ConnectorTypeHasTrait(unit->GetOutputs()[index - 1u].type, PlainStream);
}

// --- Connector changes

void CInstStreamCode::OnOutputLinksChanged(WORD index) {
    if (index < 1) return;
    if (IsOutputStream(index)) {
        const TriggerId id = NextTriggerId();
        // The type goes back to the general one before the outputs are linked again, so that what
        // an old link imposed does not linger.
        SetStreamType(kStream, id);
        for (std::size_t k = 0; k < m_outputs.size(); ++k)
            if (IsOutputStream(static_cast<WORD>(k))) m_outputs[k]->L2R_ReLink(id);
    }
    // An output that the code no longer declares was kept while linked; with its link gone it can
    // be removed now.
    UpdateConnectors(false);
}

void CInstStreamCode::OnInputLinksChanged(WORD index) {
    if (index >= m_inputs.size()) {
        // An index past the live inputs means a spare. With 3 inputs, index 5 is spare 2; adding
        // spares 0 to 2 brings it back at index 5. The ones in front must come along, or it would
        // get another index.
        const std::size_t spare = index - m_inputs.size();
        if (spare < m_spareInputs.size() && !m_spareInputs[spare]->GetLinks().empty())
            for (std::size_t n = 0; n <= spare; ++n) AddInputConnector(kTemplate, true);
    }
    UpdateConnectors(false);
}

void CInstStreamCode::OnLoaded() {
    if (const CompiledCodeUnit* unit = GetCodeUnit()) {
        const TriggerId id = NextTriggerId();
        const std::size_t count = std::min(m_inputs.size(), unit->GetInputs().size());
        for (std::size_t i = 0; i < count; ++i)
            if (ConnectorTypeHasTrait(unit->GetInputs()[i].type, PolyOrMono)) L2R_ReLink(id, static_cast<WORD>(i));
    }
    // An empty text has no code, as in a component just placed: its record reads back unchanged.
    if (m_savedUnit || m_state.text.IsEmpty()) return;
    Recompile();
    SendTextChanged();
}

// --- The record

void CInstStreamCode::MigrateOldCode(std::int16_t version) {
    std::string text(m_state.text.View());
    if (version <= 112) RenumberOldStages(text, m_codeKind == DspCode);
    if (version < 139) text.insert(0, kCompatibilityPragma);
    m_state.text = CString(std::string_view(text));
}

namespace {

// A unit with a variable kind it cannot read is a bad record of this component: the schematic's
// reader refuses it as it refuses any other.
void LoadUnitRecord(CompiledCodeUnit& unit, CArchive& ar, std::int16_t version) {
    try {
        unit.Load(ar, version);
    } catch (const std::runtime_error& error) {
        throw CArchiveException(CArchiveException::badSchema, CString(), CString(error.what()));
    }
}

}  // namespace

void CInstStreamCode::LoadData(CArchive& ar, std::int16_t version) {
    IComponentEngine* synth = GetEngine();
    const bool exportPass = synth && synth->Session().IsExportPass();
    // Everything is read before anything changes, so a refused record leaves the component as it was.
    float width = 0, height = 0;
    BYTE inputCount = 0, outputCount = 0;
    CString source;
    // Read into a copy, which replaces the member only after the whole record has been read.
    std::map<std::int32_t, std::int32_t> flags = m_state.lineFlags;
    std::unique_ptr<CompiledCodeUnit> retained;
    if (version >= 154) {
        ar >> width >> height >> inputCount >> outputCount >> source;
        LoadLineFlags(ar, version, flags);
        BYTE units = 0;
        ar >> units;
        for (int u = 0; u < units; ++u) {
            auto unit = std::make_unique<CompiledCodeUnit>();
            LoadUnitRecord(*unit, ar, version);
            // Every unit is read, since the archive must move past it, but only one for this
            // target from version 160 on is kept. Without one, OnLoaded compiles the text.
            if (unit->GetTargetMode() == AsmTargetX86_64 && version >= 160) retained = std::move(unit);
        }
        if (exportPass) source = CString();
    } else {
        // The older layout puts a unit before the text and, above version 85, another after the
        // sizes. Both are read only to reach the fields behind them.
        BYTE hasUnit = 0;
        ar >> hasUnit;
        if (hasUnit) {
            CompiledCodeUnit skipped;
            LoadUnitRecord(skipped, ar, version);
        }
        ar >> source;
        ar >> width >> height >> inputCount >> outputCount;
        CString dropped;
        BYTE droppedByte = 0;
        ar >> dropped >> droppedByte;
        if (version > 85) {
            ar >> hasUnit;
            if (hasUnit) {
                CompiledCodeUnit skipped;
                LoadUnitRecord(skipped, ar, version);
            }
        }
        LoadLineFlags(ar, version, flags);
    }

    SetCodeUnit(nullptr);
    m_savedUnit = 0;
    m_state.text = source;
    m_state.lineFlags = std::move(flags);
    if (version < 154) MigrateOldCode(version);
    // Resize takes the outer size and subtracts 4 and 2 again. It comes before the connectors,
    // whose outputs are placed by m_width.
    Resize(width + 4, height + 2);
    // The counts come from the record, not the code. outputCount leaves out output 0, as SaveData
    // writes it, and the real types follow in UpdateConnectors.
    for (int i = 0; i < inputCount; ++i) AddInputConnector(kTemplate, false);
    for (int k = 0; k < outputCount; ++k) AddOutputConnector(kTemplate, false);
    if (exportPass) {
        m_asmText = CString();
    } else {
        RebuildAssemblerText();
        // A stored unit runs only when it is the code of the text it is stored with.
        if (retained && !SameCode(*retained, *Assemble(m_asmText, AsmTargetX86_64))) retained.reset();
    }
    if (retained) {
        SetCodeUnit(std::move(retained));
        m_savedUnit = 1;
        // The connectors just made have no links yet, so without keepExtra any that the code does
        // not declare would be removed.
        UpdateConnectors(true);
    }
    m_drawingEditor->RestoreState(m_state);
    m_coloursValid = 0;
    BindInputVariables();
}

void CInstStreamCode::SaveData(CArchive& ar) {
    // Each count is one byte, so 255 is the most. 256 outputs still fit because output 0 is not
    // counted. The check precedes the first write, so no partial record is left.
    if (m_inputs.size() > 255 || m_outputs.size() > 256)
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                "Schematic Save: a code component has more connectors than its record can hold");
    IComponentEngine* synth = GetEngine();
    const bool exportPass = synth && synth->Session().IsExportPass();
    ar << m_width << m_height;
    ar << static_cast<BYTE>(m_inputs.size()) << static_cast<BYTE>(m_outputs.size() - 1);
    ar << (exportPass ? CString() : m_state.text);
    SaveLineFlags(ar, m_state.lineFlags);
    const CompiledCodeUnit* unit = GetCodeUnit();
    // Declared outside the block because unit points into it until Save is done.
    std::unique_ptr<CompiledCodeUnit> forTarget;
    if (const std::int32_t mode = GetAsmTargetMode(); mode != AsmTargetX86_64) {
        CSingleLock audio(&AudioMutex, true);
        forTarget = Assemble(m_asmText, mode);
        unit = forTarget.get();
    }
    ar << static_cast<BYTE>(unit ? 1 : 0);
    if (unit) unit->Save(ar);
}

// --- Editing

CMultiLineEditorParser* CInstStreamCode::GetParser() { return m_parser.get(); }

float CInstStreamCode::GetFontSize() { return 2.0f * (m_parent ? AsModule(*m_parent).GetZoom() : 1.0f); }

// The state is saved first because the assembler text is rebuilt from it. Reparse comes after
// Recompile, so that questions about variable names are answered from the new unit. Without
// compiling as you type, the old unit keeps running.
void CInstStreamCode::OnCodeChanged() {
    m_editingEditor->SaveState(m_state);
    RebuildAssemblerText();
    const bool compileAsYouType = GetPreferences().m_compileAsYouType;
    if (compileAsYouType) Recompile();
    m_editingEditor->Reparse();
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    SendTextChanged();
    if (!compileAsYouType) return;
    synth->RefreshEngine(true, false, true);
    if (ISchematicWindow* window = synth->Window().GetSchematicWindow()) {
        window->SetFullRedraw();
        window->RedrawNow();
    }
}

int CInstStreamCode::OnEditEnd(const CMultiLineStateData& start, const CMultiLineStateData& now) {
    CMultiLineStateData before = start;
    // Marks a start from an empty text with no unit, so that SetStateData can later return to
    // having no unit rather than an empty one.
    before.withoutCode = m_editStartedWithoutCode && start.text.IsEmpty();
    if (GetPreferences().m_compileAsYouType) {
        // Typing has replaced the unit along the way, so the code of the starting text is put back
        // before FinishEdit gets both states.
        m_asmText = TranslateSource(start.text);
        Recompile();
    }
    m_drawingEditor->RestoreState(now);
    IComponentEngine* synth = GetEngine();
    return m_editingEditor->FinishEdit(*this, synth ? synth->Window().GetSchematicWindow() : nullptr, before, now);
}

// Restores a snapshot in both editors and compiles it. Null or a state of another kind is ignored.
void CInstStreamCode::SetStateData(CStateData* state) {
    const auto* snapshot = dynamic_cast<const CMultiLineStateData*>(state);
    if (!snapshot) return;
    m_state = *snapshot;
    // The flag belongs to the snapshot, not the live state; below it is read from the snapshot for
    // that reason.
    m_state.withoutCode = false;
    for (CMultiLineEditor* editor : {m_editingEditor.get(), m_drawingEditor.get()}) {
        editor->RestoreState(m_state);
        editor->Reparse();
    }
    RebuildAssemblerText();
    Recompile();
    // The connectors have followed the empty unit; the component then has no code, as when placed.
    if (snapshot->withoutCode && GetSynth()) {
        CSingleLock audio(&AudioMutex, true);
        SetCodeUnit(nullptr);
    }
    SendTextChanged();
}

void CInstStreamCode::OpenEditor(Gdiplus::PointF point) {
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    if (m_editingEditor->HasWindow() || !window || !m_parent) return;
    // Noted before the first keystroke, since compiling while typing would create a unit;
    // OnEditEnd uses it.
    m_editStartedWithoutCode = !GetCodeUnit();
    m_editingEditor->OpenOver(window, Gdiplus::RectF(m_x + 1.0f, m_y, m_width, m_height), AsModule(*m_parent).GetZoom(),
                              AsModule(*m_parent).GetViewOffset(), m_state, point);
}

void CInstStreamCode::HandleMouse(MouseMessage* message) {
    if (message && message->code == MouseMessage::LeftDown) OpenEditor(Gdiplus::PointF(message->x, message->y));
}

HitRecord* CInstStreamCode::HitTest(float x, float y) {
    // The text area starts 1 to the right of the component's origin. With width 20, x from 1 up to
    // but not including 21 is a hit.
    if (x < 1 || x >= m_width + 1 || y < 0 || y >= m_height) return nullptr;
    m_hit.area = 1;
    return &m_hit;
}

void CInstStreamCode::Resize(float width, float height) {
    // Sizes from a file are kept within the module's grid; NaN takes the least size.
    const auto limited = [](float value, float least) {
        // NaN fails both comparisons and so yields least. An outer width of 1100 gives 1096 after
        // the subtraction and is cut to 1020.
        return value > kMaxTextAreaSize ? kMaxTextAreaSize : value >= least ? value : least;
    };
    m_width = limited(width - 4, 1.0f);
    const float needed = 2.0f * static_cast<float>(std::max(m_outputs.size(), m_inputs.size() + 1));
    m_height = limited(height - 2, needed);
    // The outputs move with the right edge and keep their rows.
    const auto x = static_cast<std::int16_t>(std::floor(m_width) + 2);
    for (std::size_t k = 0; k < m_outputs.size(); ++k) {
        m_outputs[k]->SetIndex(static_cast<int>(k));
        m_outputs[k]->SetOffset(x, m_outputs[k]->GetYOffset());
    }
}

// --- Drawing

RectF CInstStreamCode::GetBodyRect(float zoom) {
    return ScaleRectF(RectF(m_x - 1.0f, m_y - 1.0f, m_width + 4, m_height + 2), zoom, true);
}

RectF CInstStreamCode::GetLabelRect(float x, float y) { return RectF(x, y - 1.5f, m_width + 4, 2.0f); }

void CInstStreamCode::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF*) {
    if (!graphics || zoom == 0) return;
    // Colours are worked out again at the first drawing after a load, not during it.
    if (!m_coloursValid) {
        m_drawingEditor->Reparse();
        m_coloursValid = 1;
    }
    const RectF body(x * zoom, (y - 0.4f) * zoom, (m_width + 2) * zoom, (m_height + 0.8f) * zoom);
    // The shadow is drawn first so that the body covers all but its offset edge.
    if (ComponentShadowFlag) {
        Gdiplus::SolidBrush shadow(0x80808080);
        graphics->FillRectangle(&shadow, body.X + 0.4f * zoom, body.Y + 0.4f * zoom, body.Width, body.Height);
        DrawConnectors(graphics, x, y, zoom, true);
    }
    Gdiplus::SolidBrush fill(m_codeKind == AssemblerCode ? 0xff006000 : 0xff000060);
    graphics->FillRectangle(&fill, body);
    if (HasError()) {
        // Without its bitmap the frame is left out.
        if (Gdiplus::Bitmap* texture = GetResourceBitmap(kErrorFrameBitmap)) {
            Gdiplus::TextureBrush brush(texture);
            brush.ScaleTransform(0.125f * zoom, 0.125f * zoom);
            Gdiplus::Pen pen(&brush, 0.25f * zoom);
            graphics->DrawRectangle(&pen, body);
        }
    }
    DrawConnectors(graphics, x, y, zoom, false);
    // The white area leaves a border of the body's colour, which shows the kind of code: green for
    // assembler, blue for DSP.
    const RectF text((x + 1) * zoom, y * zoom, m_width * zoom, m_height * zoom);
    Gdiplus::SolidBrush white(0xffffffff);
    graphics->FillRectangle(&white, text);
    m_drawingEditor->DrawInto(graphics, text, zoom);
    if (GetSynth()) m_drawingEditor->DrawScrollMarks(graphics, text, zoom);
    DrawLabel(graphics, x, y, zoom);
}
