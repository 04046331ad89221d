/*
 * Exercises a component that compiles its own text, DSP code or assembler, into a stream code
 * unit, from its connectors and rendered samples to its saved record and its editor. Tests mostly
 * set a text with SetStateData, which compiles it and refits the connectors; links, Build and
 * rendering come after that. Output 0 is a string output that no text declares, so declared
 * outputs start at index 1 while inputs start at 0. In the record tests LoadData reads bytes in
 * the layout of a given version and keeps a stored unit if it fits the text, otherwise OnLoaded
 * assembles the text. The editing tests need a real window, because moving the focus away from the
 * editor is what ends an edit and records the undo step.
 */
#include "core/SynthListenerRegistries.h"
#include "core/SynthHostAudio.h"
#include "core/SynthSessionState.h"
#include "stream/CInstStreamCode.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineEditor.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/MouseMessage.h"
#include "core/ProcessGlobals.h"
#include "core/SynthWindowLink.h"
#include "editor/CUndoStack.h"
#include "editor/EmbeddedEditUndo.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "window/CEdit.h"
#include "support/AddedConnectors.h"
#include "support/CapturingMessageSink.h"
#include "support/PolySection.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"
#include "support/MessagePump.h"
#include "support/SynthDoubles.h"

using qm::test::StreamSection;

namespace {

// Both ids create a CInstStreamCode. AddCode and AddEmpty cast without a check, so no other id may
// be passed to them.
constexpr std::int16_t kDsp = 154;
constexpr std::int16_t kAsm = 22;

// The line flags stay empty, so applying this state also replaces flags that an earlier state
// carried.
CMultiLineStateData StateWith(const char* text) {
    CMultiLineStateData state;
    state.text = text;
    return state;
}

// A code component with a text, compiled the way an undo step applies it.
CInstStreamCode* AddCode(StreamSection& section, std::int16_t type, const char* text, int x = 40, int y = 10) {
    // AddComponent takes over the unique_ptr, and the raw pointer it returns is good while the
    // section lives. The state is a local that is gone after the return, so the component cannot
    // rely on its address.
    std::unique_ptr<CInst> made = CreateComponent(type, &section.synth, section.Root(), x, y);
    auto* code = static_cast<CInstStreamCode*>(section.Root()->GetContents().AddComponent(std::move(made)));
    CMultiLineStateData state = StateWith(text);
    code->SetStateData(&state);
    return code;
}

// Gives the first link, or null for a connector without links. Unlink does not check for null, so
// call it just for a connector known to be linked.
CLink* LinkOf(CConnectorBase* connector) { return connector->GetLinks().empty() ? nullptr : connector->GetLinks().front(); }

// Disconnect comes before delete, so that neither end is left pointing to a freed link.
void Unlink(CLink* link) {
    link->Disconnect(true);
    delete link;
}

// Feeds samples through the host's audio input. Connecting a null connector under the name "In"
// creates the input, and its component's output 0 then carries the samples. Tests add and link
// their code and call Build before they call Render.
struct HostThrough {
    HostThrough() {
        section.synth.HostAudio().ConnectHostAudioInput(nullptr, "In");
        input = static_cast<CInst*>(section.synth.HostAudio().GetVstInputStream()->GetComponent());
    }
    // The samples are the one input channel, and their number sets the block length. Index 0 picks
    // the first output channel.
    std::vector<float> Render(std::vector<float> samples) {
        section.hostInputs = {samples};
        return section.RenderInto(static_cast<int>(samples.size()), true)[0];
    }
    StreamSection section;
    CInst* input = nullptr;
};

// The archive buffers what is written, so it has to be closed before the file's bytes and length
// are read.
std::vector<BYTE> SaveRecord(CInst& component) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        component.SaveData(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// The bytes are taken by value because the memory file works directly on a writable buffer, which
// has to outlive the archive. The version is not in the bytes: the caller chooses the layout they
// are read in.
void LoadRecord(CInst& component, std::vector<BYTE> bytes, std::int16_t version) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    component.LoadData(ar, version);
}

// Bytes written by the caller into an archive, for records of older layouts.
template <typename Write>
std::vector<BYTE> Record(Write write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Without SetStateData the component has no code unit at all. AddCode with an empty text differs:
// it compiles the text and leaves a unit with nothing declared.
CInstStreamCode* AddEmpty(StreamSection& section, std::int16_t type) {
    std::unique_ptr<CInst> made = CreateComponent(type, &section.synth, section.Root(), 40, 10);
    return static_cast<CInstStreamCode*>(section.Root()->GetContents().AddComponent(std::move(made)));
}

}  // namespace

TEST(StreamCode, BothTypesStartWithOneStringOutputAndTheirTextArea) {
    for (std::int16_t type : {kDsp, kAsm}) {
        StreamSection section;
        CInstStreamCode* code = AddEmpty(section, type);
        EXPECT_EQ(code->GetCodeKind(), type == kDsp ? CInstStreamCode::DspCode : CInstStreamCode::AssemblerCode);
        ASSERT_EQ(code->GetOutputCount(), 1u);
        EXPECT_EQ(code->GetInputCount(), 0u);
        auto* output = static_cast<CConnectorBase*>(code->GetOutputForLink(0));
        EXPECT_EQ(output->GetType(), 1);
        // The output stands 2 units to the right of the text area: 20 + 2 = 22. After a resize to
        // width 1 it stands at 3.
        EXPECT_EQ(output->GetXOffset(), 22);
        EXPECT_EQ(output->GetYOffset(), 1);
        EXPECT_EQ(code->GetWidth(), 20.0f);
        EXPECT_EQ(code->GetHeight(), 18.0f);
        EXPECT_EQ(code->GetCodeUnit(), nullptr);
        EXPECT_EQ(code->R2L_GetString(0, 0), "");
        EXPECT_FALSE(code->GetCaption().IsEmpty());
        EXPECT_NE(code->GetCaption(), AddEmpty(section, type == kDsp ? kAsm : kDsp)->GetCaption());
    }
}

TEST(StreamCode, ConnectorsFollowTheDeclarationsWithTheKeywordsTypes) {
    StreamSection section;
    struct Expected {
        const char* name;
        ConnectorTypeId type;
    };
    // The expected type numbers are not unique: polyin and polyintin share 5, and memin and
    // memrefin share 35. The names therefore have to be compared as well.
    const Expected inputs[] = {{"a", 39}, {"m", 6}, {"p", 5}, {"pi", 5}, {"d", 45}, {"md", 47}, {"pd", 46},
                               {"b", 44}, {"pb", 25}, {"f", 23}, {"n", 24}, {"mem", 35}, {"mr", 35}, {"ma", 36}};
    const Expected outputs[] = {{"y", 39}, {"mo", 6}, {"po", 5}, {"pio", 5}, {"sdo", 45}, {"mdo", 47},
                                {"pdo", 46}, {"bo", 44}, {"pbo", 25}};
    CInstStreamCode* code = AddCode(section, kAsm,
                                    "streamin a;monoin m;polyin p;polyintin pi;streamdoublein d;monodoublein md;"
                                    "polydoublein pd;streamboolin b;polyboolin pb;floatarrayin f[8];intarrayin n[4];"
                                    "memin mem[16];memrefin mr;memarrayrefin ma;"
                                    "streamout y;monoout mo;polyout po;polyintout pio;streamdoubleout sdo;"
                                    "monodoubleout mdo;polydoubleout pdo;streamboolout bo;polyboolout pbo;");
    ASSERT_EQ(code->GetInputCount(), std::size(inputs));
    // One more than declared, for the string output at index 0.
    ASSERT_EQ(code->GetOutputCount(), std::size(outputs) + 1);
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        auto* input = static_cast<CConnectorBase*>(code->GetInputForLink(static_cast<std::int16_t>(i)));
        EXPECT_EQ(input->GetName(), inputs[i].name);
        EXPECT_EQ(input->GetType(), inputs[i].type) << inputs[i].name;
        EXPECT_EQ(input->GetXOffset(), 0);
        EXPECT_EQ(input->GetYOffset(), 2 * static_cast<int>(i) + 3);
    }
    for (std::size_t k = 0; k < std::size(outputs); ++k) {
        auto* output = static_cast<CConnectorBase*>(code->GetOutputForLink(static_cast<std::int16_t>(k + 1)));
        EXPECT_EQ(output->GetName(), outputs[k].name);
        EXPECT_EQ(output->GetType(), outputs[k].type) << outputs[k].name;
        EXPECT_EQ(output->GetXOffset(), 22);
        // Output index j is at 2j + 1 and input i at 2i + 3, so the first declared output, index
        // 1, is at the same height as the first input: 3.
        EXPECT_EQ(output->GetYOffset(), 2 * static_cast<int>(k + 1) + 1);
    }
    // The area grows with the longer side: 14 inputs need at least 2 * (14 + 1) = 30 units, more
    // than the 18 a new component has.
    EXPECT_GE(code->GetHeight(), 2.0f * (std::size(inputs) + 1));
    EXPECT_TRUE(code->IsOutputStream(1));
    EXPECT_FALSE(code->IsOutputStream(0));
    EXPECT_TRUE(code->IsInputVariableName("a"));
    EXPECT_FALSE(code->IsInputVariableName("f"));  // a value input has data space of its own
    EXPECT_TRUE(code->IsOutputVariableName("mo"));
    EXPECT_FALSE(code->IsOutputVariableName("m"));
}

TEST(StreamCode, DspCodeHalvesTheHostsAudio) {
    HostThrough host;
    CInstStreamCode* code = AddCode(host.section, kDsp, "streamin a; streamout y; y = a*0.5;");
    host.section.Link(host.input, 0, code, 0);
    host.section.LinkToSink(code, 1);
    host.section.Build();
    EXPECT_EQ(host.Render({1.0f, -0.5f, 0.25f, 3.0f}), (std::vector<float>{0.5f, -0.25f, 0.125f, 1.5f}));
    // A stream output has a place in the section's data, so its offset is not 0. The string output
    // has none, and index 2 does not exist; both answer 0.
    EXPECT_NE(code->R2L_GetOffset(0, 1), 0);
    EXPECT_EQ(code->R2L_GetOffset(0, 0), 0);
    EXPECT_EQ(code->R2L_GetOffset(0, 2), 0);
}

TEST(StreamCode, TwoCodeComponentsInAChain) {
    HostThrough host;
    CInstStreamCode* half = AddCode(host.section, kDsp, "streamin a; streamout y; y = a*0.5;");
    CInstStreamCode* plus = AddCode(host.section, kAsm,
                                    "streamin x;streamout z;float one=1;movaps xmm0,x;addps xmm0,one;movaps z,xmm0;", 80);
    // The two units run in link order on the same sample: 2 becomes 1 and then 2, and -4 becomes
    // -2 and then -1.
    host.section.Link(host.input, 0, half, 0);
    host.section.Link(half, 1, plus, 0);
    host.section.LinkToSink(plus, 1);
    host.section.Build();
    EXPECT_EQ(host.Render({2.0f, -4.0f}), (std::vector<float>{2.0f, -1.0f}));
}

// In a poly section the stream connectors take the poly types and each voice runs in its lane.
TEST(StreamCode, DspCodeRunsPerVoiceInAPolySection) {
    qm::test::PolySection poly;
    CInst* notes = poly.AddNoteSixteenths();
    std::unique_ptr<CInst> made = CreateComponent(kDsp, &poly.section.synth, poly.section.Root(), 40, 10);
    auto* code = static_cast<CInstStreamCode*>(poly.section.Root()->GetContents().AddComponent(std::move(made)));
    CMultiLineStateData state = StateWith("streamin a; streamout y; y = a*2 + 1;");
    code->SetStateData(&state);
    // Type 8 adds up the voices and puts the sum in all four lanes, so one sample shows what the
    // voices gave together.
    CInst* sum = poly.AddType(8);
    poly.Link(notes, 0, code, 0);
    poly.Link(code, 1, sum, 0);
    poly.section.LinkToSink(sum, 0);
    // As the editor tells both ends of a link the user draws.
    static_cast<CConnectorOut*>(notes->GetOutputForLink(0))->NotifyLinksChanged();
    static_cast<CConnectorIn*>(code->GetInputForLink(0))->NotifyLinksChanged();
    static_cast<CConnectorOut*>(code->GetOutputForLink(1))->NotifyLinksChanged();
    static_cast<CConnectorIn*>(sum->GetInputForLink(0))->NotifyLinksChanged();
    // 5 is the poly type, though the text says streamin and streamout. The types change once the
    // connectors are told of their links, so this has to happen before Build.
    EXPECT_EQ(static_cast<CConnectorBase*>(code->GetInputForLink(0))->GetType(), 5);
    EXPECT_EQ(static_cast<CConnectorBase*>(code->GetOutputForLink(1))->GetType(), 5);
    poly.section.Build();
    poly.Start(1, 4);
    poly.Start(2, 8);
    // Notes 4 and 8 arrive as 4/16 = 0.25 and 8/16 = 0.5. The voices give 0.25 * 2 + 1 = 1.5 and
    // 0.5 * 2 + 1 = 2, together 3.5.
    EXPECT_EQ(poly.section.Run(1).at(0), (qm::test::Lanes{3.5f, 3.5f, 3.5f, 3.5f}));
}

TEST(StreamCode, AValueInputTriggeredOffTheAudioThreadRewritesEveryVoice) {
    qm::test::PolySection poly;
    CInst* notes = poly.AddNoteSixteenths();
    auto* table = poly.section.Add<AddedConnectors<ScriptedComponent>>();
    table->AddOut(23);
    std::vector<float> values{1, 2, 3, 4};
    // The double keeps a pointer to the vector, so a later change of the vector is what the code
    // component gets when it asks again. Type 23 is the float array connector.
    table->floatArray = &values;
    CInstStreamCode* code = AddCode(poly.section, kDsp, "streamin a; floatarrayin arr[4]; streamout y; y = a + arr[1];");
    CInst* sum = poly.AddType(8);
    poly.Link(notes, 0, code, 0);
    poly.Link(table, 0, code, 1);
    poly.Link(code, 1, sum, 0);
    poly.section.LinkToSink(sum, 0);
    static_cast<CConnectorOut*>(notes->GetOutputForLink(0))->NotifyLinksChanged();
    static_cast<CConnectorIn*>(code->GetInputForLink(0))->NotifyLinksChanged();
    static_cast<CConnectorOut*>(code->GetOutputForLink(1))->NotifyLinksChanged();
    static_cast<CConnectorIn*>(sum->GetInputForLink(0))->NotifyLinksChanged();
    poly.section.Build();
    poly.Start(1, 4);
    poly.Start(2, 8);
    EXPECT_EQ(poly.section.Run(1).at(0)[0], 0.25f + 2 + 0.5f + 2);
    // The trigger comes from a thread that holds nothing, as an edit on the GUI thread does.
    values = {5, 6, 7, 8};
    // Input 1 is arr, the second one declared. Each voice has its own copy of the array: the sum
    // goes from 4.75 to 12.75, and rewriting just one voice would give 8.75. The values are exact
    // in binary, so they can be compared with EXPECT_EQ.
    code->L2R_TriggerId(code->NextTriggerId(), 1);
    EXPECT_EQ(poly.section.Run(1).at(0)[0], 0.25f + 6 + 0.5f + 6);
}

TEST(StreamCode, ParseFailureEmptiesTheUnitDropsUnlinkedConnectorsAndMarksTheError) {
    HostThrough host;
    CInstStreamCode* code = AddCode(host.section, kDsp, "streamin a; streamin b; streamout y; streamout w; y = a*0.5;");
    host.section.LinkToSink(code, 1);
    ASSERT_EQ(code->GetInputCount(), 2u);
    // The text ends after the operator, so it does not parse. A failed text still leaves a unit,
    // but an empty one, which tells it from a component that was never compiled.
    CMultiLineStateData broken = StateWith("streamin a; streamout y; y = a*;");
    code->SetStateData(&broken);
    ASSERT_NE(code->GetCodeUnit(), nullptr);
    EXPECT_TRUE(code->GetCodeUnit()->GetInputs().empty());
    EXPECT_TRUE(code->GetCodeUnit()->GetOutputs().empty());
    // No declaration is left, so what stays depends on links alone: a, b and w have none and go,
    // and y is kept for its link beside the string output.
    EXPECT_EQ(code->GetInputCount(), 0u);
    EXPECT_EQ(code->GetOutputCount(), 2u);  // output 1 keeps its link
    EXPECT_TRUE(code->HasError());
    // Line flags are keyed by line number from 0, so the one-line text is marked at 0.
    EXPECT_EQ(code->GetDrawingEditor().GetState().lineFlags.count(0), 1u);
    CMultiLineStateData fixed = StateWith("streamin a; streamout y; y = a*0.5;");
    code->SetStateData(&fixed);
    EXPECT_FALSE(code->HasError());
    EXPECT_TRUE(code->GetDrawingEditor().GetState().lineFlags.empty());
}

TEST(StreamCode, AssemblerFailureReportsWhereItStopped) {
    // The sink has to exist before AddCode, because the message is sent while the text is being
    // compiled.
    CapturingMessageSink sink;
    StreamSection section;
    CInstStreamCode* code = AddCode(section, kAsm, "streamout y;\r\nmovaps xmm0,;");
    ASSERT_NE(code->GetCodeUnit(), nullptr);
    EXPECT_TRUE(code->GetCodeUnit()->IsFailed());
    EXPECT_EQ(code->GetOutputCount(), 1u);
    bool reported = false;
    // Find returning 0 means that the message starts with this text, which quotes the statement
    // where assembling stopped.
    for (const CString& text : sink.DebugOutputs()) reported |= text.Find("ASM Code Error near: movaps xmm0,;") == 0;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(code->HasError());
    EXPECT_EQ(code->GetDrawingEditor().GetState().lineFlags.count(1), 1u);
}

TEST(StreamCode, AnUndeclaredLinkedOutputStaysUntilItsLinkGoesAndComesBackAsTheSameConnector) {
    HostThrough host;
    CInstStreamCode* code = AddCode(host.section, kDsp, "streamout y; streamout w; y = 1; w = 2;");
    host.section.LinkToSink(code, 2);
    CConnectorBase* w = static_cast<CConnectorBase*>(code->GetOutputForLink(2));
    CMultiLineStateData fewer = StateWith("streamout y; y = 1;");
    code->SetStateData(&fewer);
    // The new text no longer declares w, but removing the connector would cut the user's link, so
    // it stays with its name.
    ASSERT_EQ(code->GetOutputCount(), 3u);
    EXPECT_EQ(code->GetOutputForLink(2), w);
    EXPECT_EQ(w->GetName(), "w");
    // For an output, taking the link away is enough to drop it. The connector object is not
    // destroyed but moves to the spares, which is why the pointer w can still be used below.
    Unlink(LinkOf(w));
    EXPECT_EQ(code->GetOutputCount(), 2u);
    EXPECT_EQ(code->GetSpareOutputCount(), 1u);
    CMultiLineStateData again = StateWith("streamout y; streamout v; y = 1; v = 3;");
    code->SetStateData(&again);
    ASSERT_EQ(code->GetOutputCount(), 3u);
    // The spare is matched by place and not by name: the second declared output reuses the object
    // that was w and renames it to v.
    EXPECT_EQ(code->GetOutputForLink(2), w);
    EXPECT_EQ(w->GetName(), "v");
    EXPECT_EQ(code->GetSpareOutputCount(), 0u);
}

TEST(StreamCode, ARedeclaredInputComesBackFromTheSparesWithItsLinks) {
    HostThrough host;
    CInstStreamCode* code = AddCode(host.section, kDsp, "streamin a; streamin b; streamout y; y = a + b;");
    host.section.Link(host.input, 0, code, 1);
    host.section.LinkToSink(code, 1);
    CConnectorBase* b = static_cast<CConnectorBase*>(code->GetInputForLink(1));
    CMultiLineStateData one = StateWith("streamin a; streamout y; y = a;");
    code->SetStateData(&one);
    EXPECT_EQ(code->GetInputCount(), 2u);  // b is linked: it stays
    Unlink(LinkOf(b));
    // The input side is told of the change by hand, with the input's index. The undeclared b then
    // has no link to keep it and becomes a spare.
    code->OnInputLinksChanged(1);
    EXPECT_EQ(code->GetInputCount(), 1u);
    EXPECT_EQ(code->GetSpareInputCount(), 1u);
    host.section.Link(host.input, 0, code, 0);
    // A link that reaches a spare (an undone delete) brings it back.
    auto* link = new CLink(host.section.Root());
    link->SetSource(static_cast<CConnectorOut*>(host.input->GetOutputForLink(0)));
    link->SetTarget(static_cast<CConnectorIn*>(b));
    host.section.Root()->GetContents().AddLink(link);
    // The link now targets a connector that is not among the inputs. The notification for index 1
    // finds it and puts the same object back in its place, even though the text still declares a
    // alone.
    code->OnInputLinksChanged(1);
    ASSERT_EQ(code->GetInputCount(), 2u);
    EXPECT_EQ(code->GetInputForLink(1), b);
    CMultiLineStateData both = StateWith("streamin a; streamin c; streamout y; y = a * c;");
    code->SetStateData(&both);
    // c takes over the connector at index 1 with its link. Both inputs are now fed by the host, so
    // an input of 3 gives 3 * 3 = 9.
    EXPECT_EQ(code->GetInputForLink(1), b);
    EXPECT_EQ(b->GetName(), "c");
    EXPECT_EQ(b->GetYOffset(), 5);
    host.section.Build();
    EXPECT_EQ(host.Render({3.0f}), (std::vector<float>{9.0f}));
}

TEST(StreamCode, AValueInputHasItsOwnSpaceAndATriggerRewritesIt) {
    StreamSection section;
    auto* table = section.Add<AddedConnectors<ScriptedComponent>>();
    table->AddOut(23);
    std::vector<float> values{1, 2, 3, 4};
    table->floatArray = &values;
    CInstStreamCode* code = AddCode(section, kDsp, "floatarrayin arr[4]; streamout y; y = arr[1];");
    section.Link(table, 0, code, 0);
    section.LinkToSink(code, 1);
    section.Build();
    EXPECT_EQ(section.Run(1)[0][0], 2.0f);
    values = {5, 6, 7, 8};
    // The values were copied into the code's own data when the section was built, so changing the
    // source has no effect until a trigger reaches input 0 with a new id and the array is fetched
    // again.
    EXPECT_EQ(section.Run(1)[0][0], 2.0f);
    code->L2R_TriggerId(code->NextTriggerId(), 0);
    EXPECT_EQ(section.Run(1)[0][0], 6.0f);
}

TEST(StreamCode, GetStringAnswersTheTranslationOrTheListing) {
    StreamSection section;
    CInstStreamCode* dsp = AddCode(section, kDsp, "streamout y; y = 1;");
    // For DSP code the string output gives the assembler text it was translated to; for assembler
    // it gives the listing of the compiled unit.
    EXPECT_EQ(dsp->R2L_GetString(0, 0), dsp->GetAssemblerText());
    EXPECT_NE(dsp->GetAssemblerText().Find("streamout y"), -1);
    CInstStreamCode* assembler = AddCode(section, kAsm, "streamout y;");
    EXPECT_EQ(assembler->R2L_GetString(0, 0), assembler->GetCodeUnit()->Dump());
    CInstStreamCode* empty = AddCode(section, kDsp, "");
    EXPECT_TRUE(empty->GetCodeUnit()->GetInputs().empty());
    EXPECT_EQ(empty->GetOutputCount(), 1u);
    EXPECT_EQ(empty->R2L_GetString(0, 0), empty->GetAssemblerText());
}

// --- The record

TEST(StreamCodeRecord, SavesAndReadsBackWithTheStoredUnitWhenItIsTheTextsCode) {
    StreamSection first;
    CInstStreamCode* code = AddCode(first, kDsp, "streamin a; streamout y; y = a*0.5;");
    CMultiLineStateData state = code->GetState();
    // The text stays the same and just the flags are added, as line number and value, so that the
    // record has something to carry besides the code.
    state.lineFlags = {{2, 5}, {7, 1}};
    code->SetStateData(&state);
    code->Resize(30, 26);
    first.LinkToSink(code, 1);
    first.Build();  // the stored unit carries the offsets of a linked section
    const std::vector<BYTE> saved = SaveRecord(*code);

    StreamSection second;
    CInstStreamCode* copy = AddEmpty(second, kDsp);
    LoadRecord(*copy, saved, 160);
    EXPECT_TRUE(copy->HasSavedUnit());
    EXPECT_EQ(copy->GetState().text, code->GetState().text);
    // Resize takes the outer size: the text area is 4 units narrower and 2 lower, so 30 by 26
    // becomes 26 by 24.
    EXPECT_EQ(copy->GetState().lineFlags, state.lineFlags);
    EXPECT_EQ(copy->GetWidth(), 26.0f);
    EXPECT_EQ(copy->GetHeight(), 24.0f);
    EXPECT_EQ(copy->GetInputCount(), 1u);
    EXPECT_EQ(copy->GetOutputCount(), 2u);
    EXPECT_EQ(static_cast<CConnectorBase*>(copy->GetOutputForLink(1))->GetName(), "y");
    // Saving the copy must give the same bytes, which also covers the parts of the record that
    // have no getter above.
    EXPECT_EQ(SaveRecord(*copy), saved);
}

// A whole schematic: a code component whose two outputs feed a multiplier, saved and read into a
// second engine, where the links find the declared connectors and the stored unit runs.
TEST(StreamCodeRecord, ASchematicReadBackRunsItsCodeWithItsLinks) {
    constexpr int kMultiply = 20;
    std::vector<BYTE> saved;
    {
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        auto* code = static_cast<CInstStreamCode*>(
            root->GetContents().AddComponent(CreateComponent(kDsp, &synth, root, 10, 10)));
        CInst* multiply = root->GetContents().AddComponent(CreateComponent(kMultiply, &synth, root, 40, 10));
        CMultiLineStateData state = StateWith("streamout l, r; l = 0.25; r = -0.75;");
        code->SetStateData(&state);
        // Output 1 is l and output 2 is r, since index 0 is the string output.
        root->LinkPins(code, multiply, 1, 0);
        root->LinkPins(code, multiply, 2, 1);
        saved = Record([&](CArchive& ar) { SaveModuleContents(root->GetContents(), ar); });
    }
    CSynth synth;
    CMemFile file(saved.data(), static_cast<UINT>(saved.size()));
    CArchive ar(&file, CArchive::load);
    // Links are read along with the components, so the session is marked as loading until the
    // whole schematic is there. RunOnLoaded comes afterwards and lets components finish with their
    // links in place.
    synth.Session().SetLoading(true);
    LoadModuleContents(synth.GetRootModule()->GetContents(), ar, 160);
    synth.Session().SetLoading(false);
    synth.Listeners().RunOnLoaded();
    auto* code = dynamic_cast<CInstStreamCode*>(synth.GetRootModule()->GetContents().GetComponent(0));
    CInst* multiply = synth.GetRootModule()->GetContents().GetComponent(1);
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->HasSavedUnit());
    // The string output plus l and r. The declared connectors have to exist before the links are
    // read, or a link to index 2 would find no connector.
    ASSERT_EQ(code->GetOutputCount(), 3u);
    EXPECT_EQ(static_cast<CConnectorBase*>(code->GetOutputForLink(2))->GetName(), "r");
    EXPECT_EQ(static_cast<CConnectorBase*>(code->GetOutputForLink(2))->GetLinks().size(), 1u);
    synth.HostAudio().ConnectHostAudioOutput(static_cast<CConnectorBase*>(multiply->GetOutputForLink(0)), "Out");
    synth.RebuildStreamCode();
    std::vector<float> out(3);
    float* outputs[] = {out.data()};
    synth.RenderBlock(nullptr, outputs, 0, 3, true);
    // 0.25 * -0.75 = -0.1875 on each of the three samples, which is exact in binary.
    EXPECT_EQ(out, (std::vector<float>{-0.1875f, -0.1875f, -0.1875f}));
}

// A code component just placed, its text untouched, saves what it saves once the schematic is read
// back: the code of its empty text goes with it from the start.
TEST(StreamCodeRecord, AFreshComponentSavesTheSameRecordBeforeAndAfterItIsReadBack) {
    for (const std::int16_t type : {kDsp, kAsm}) {
        SCOPED_TRACE(type);
        std::vector<BYTE> saved;
        {
            CSynth synth;
            CInstCustom* root = synth.GetRootModule();
            root->GetContents().AddComponent(CreateComponent(type, &synth, root, 10, 10));
            saved = Record([&](CArchive& ar) { SaveModuleContents(root->GetContents(), ar); });
        }
        CSynth synth;
        CMemFile file(saved.data(), static_cast<UINT>(saved.size()));
        CArchive ar(&file, CArchive::load);
        synth.Session().SetLoading(true);
        // Reading uses the current format version, because the bytes have just been written in
        // that format.
        LoadModuleContents(synth.GetRootModule()->GetContents(), ar, SchematicFormatVersion());
        synth.Session().SetLoading(false);
        synth.Listeners().RunOnLoaded();
        EXPECT_EQ(Record([&](CArchive& out) { SaveModuleContents(synth.GetRootModule()->GetContents(), out); }), saved);
    }
}

TEST(StreamCodeRecord, AStoredUnitThatIsNotTheTextsCodeIsAssembledAgain) {
    StreamSection section;
    // The second argument is the target mode, the value SetAsmTargetMode sets and GetTargetMode
    // returns. It has to equal the running mode, so that the unit is turned down for its code and
    // not for its target.
    std::unique_ptr<CompiledCodeUnit> other = Assemble("streamout q;float v=7;movaps xmm0,v;movaps q,xmm0;", 2);
    const std::vector<BYTE> record = Record([&](CArchive& ar) {
        // The version 160 layout: width, height, two bytes, the text, the number of line flags,
        // the number of stored units, then the units. The order of the writes has to match
        // LoadData exactly.
        ar << 20.0f << 18.0f << BYTE(0) << BYTE(1) << CString("streamout y; y = 0.5;") << std::int32_t(0) << BYTE(1);
        other->Save(ar);
    });
    CInstStreamCode* code = AddEmpty(section, kDsp);
    LoadRecord(*code, record, 160);
    EXPECT_FALSE(code->HasSavedUnit());
    // LoadData turned the unit down because it declares q while the text declares y. OnLoaded then
    // assembles the text, so the output found below is y.
    code->OnLoaded();
    ASSERT_NE(code->GetCodeUnit(), nullptr);
    ASSERT_EQ(code->GetCodeUnit()->GetOutputs().size(), 1u);
    EXPECT_EQ(code->GetCodeUnit()->GetOutputs()[0].name, "y");
}

TEST(StreamCodeRecord, OfTwoStoredUnitsTheSecondIsKept) {
    StreamSection section;
    const char* text = "streamout y;float v=2;movaps xmm0,v;movaps y,xmm0;";
    std::unique_ptr<CompiledCodeUnit> wrong = Assemble("streamout q;", 2);
    std::unique_ptr<CompiledCodeUnit> right = Assemble(text, 2);
    const std::vector<BYTE> record = Record([&](CArchive& ar) {
        ar << 20.0f << 18.0f << BYTE(0) << BYTE(1) << CString(text) << std::int32_t(0) << BYTE(2);
        // Both units have to be read to reach the end of the record. The first declares q, so
        // finding y shows which one was kept.
        wrong->Save(ar);
        right->Save(ar);
    });
    CInstStreamCode* code = AddEmpty(section, kAsm);
    LoadRecord(*code, record, 160);
    EXPECT_TRUE(code->HasSavedUnit());
    EXPECT_EQ(code->GetCodeUnit()->GetOutputs()[0].name, "y");
}

TEST(StreamCodeRecord, TheExportPassCarriesNoSourceAndRunsTheStoredUnit) {
    HostThrough exporter;
    CInstStreamCode* code = AddCode(exporter.section, kDsp, "streamin a; streamout y; y = a*0.5;");
    // The flag belongs to the session and is set just around the save or load, so the linking and
    // building below run as usual.
    exporter.section.synth.Session().SetExportPass(true);
    const std::vector<BYTE> saved = SaveRecord(*code);
    exporter.section.synth.Session().SetExportPass(false);

    HostThrough plugin;
    plugin.section.synth.Session().SetExportPass(true);
    CInstStreamCode* copy = AddEmpty(plugin.section, kDsp);
    LoadRecord(*copy, saved, 160);
    plugin.section.synth.Session().SetExportPass(false);
    EXPECT_TRUE(copy->GetState().text.IsEmpty());
    EXPECT_TRUE(copy->GetAssemblerText().IsEmpty());
    // Without a text there is nothing to compare the stored unit with, so it is taken as it is,
    // and it is the one source of code this component has.
    EXPECT_TRUE(copy->HasSavedUnit());
    copy->OnLoaded();
    plugin.section.Link(plugin.input, 0, copy, 0);
    plugin.section.LinkToSink(copy, 1);
    plugin.section.Build();
    EXPECT_EQ(plugin.Render({4.0f}), (std::vector<float>{2.0f}));

    // A plug-in read of a record that has source text drops it.
    HostThrough again;
    again.section.synth.Session().SetExportPass(true);
    CInstStreamCode* dropped = AddEmpty(again.section, kDsp);
    // Two sessions are involved: the exporter's flag is off, so this record has the source text,
    // while the reading session's flag is on and drops it.
    LoadRecord(*dropped, SaveRecord(*code), 160);
    again.section.synth.Session().SetExportPass(false);
    EXPECT_TRUE(dropped->GetState().text.IsEmpty());
    EXPECT_TRUE(dropped->HasSavedUnit());
}

TEST(StreamCodeRecord, A32BitExportStoresAUnitForItsTargetAndLeavesTheRunningOne) {
    StreamSection section;
    CInstStreamCode* code = AddCode(section, kAsm, "streamout y;");
    const CompiledCodeUnit* running = code->GetCodeUnit();
    // The mode is a global setting, so it goes back to 2 right after the save; otherwise later
    // units would be assembled for mode 1.
    SetAsmTargetMode(1);
    const std::vector<BYTE> saved = SaveRecord(*code);
    SetAsmTargetMode(2);
    // The same pointer as before: the unit for the other target was made for the record, and the
    // one in use was not replaced.
    EXPECT_EQ(code->GetCodeUnit(), running);
    EXPECT_EQ(running->GetTargetMode(), 2);

    StreamSection other;
    CInstStreamCode* copy = AddEmpty(other, kAsm);
    LoadRecord(*copy, saved, 160);
    // The stored unit has mode 1, so it is not what the text gives in mode 2. OnLoaded assembles a
    // new one from the text.
    EXPECT_FALSE(copy->HasSavedUnit());
    copy->OnLoaded();
    EXPECT_EQ(copy->GetCodeUnit()->GetTargetMode(), 2);
}

TEST(StreamCodeRecord, OldRecordsGetTheCurrentStageNumberingAndThePragma) {
    struct Case {
        std::int16_t type;
        std::int16_t version;
        const char* stored;
        std::string expected;
    };
    const std::string pragma = "# COMPATIBILITY_3_0_8 // remove this line and check for errors\r\n";
    const Case cases[] = {
        {kDsp, 112, "stage ( 1 ) ; y = 1; stage ( 1 ) ;", pragma + "stage(2) ; y = 1; stage(2) ;"},
        {kDsp, 112, "stage(0); stage( 3 );", pragma + "stage(0); stage( 3 );"},
        {kDsp, 113, "stage ( 1 );", pragma + "stage ( 1 );"},
        {kAsm, 112, "stage 1;movaps xmm0,xmm1;stage 1;", pragma + "stage2;movaps xmm0,xmm1;stage2;"},
        {kAsm, 112, "stage 0;stage 3;", pragma + "stage 0;stage 3;"},
        {kAsm, 138, "stage 1;", pragma + "stage 1;"},
        {kAsm, 139, "stage 1;", "stage 1;"},
        {kDsp, 153, "y = 1;", "y = 1;"},
    };
    for (const Case& c : cases) {
        StreamSection section;
        const std::vector<BYTE> record = Record([&](CArchive& ar) {
            // Before version 154 a byte and the text came first and the sizes after them. The
            // string "dropped" sits in a later field whose content must not show up in the text.
            ar << BYTE(0) << CString(c.stored) << 20.0f << 18.0f << BYTE(0) << BYTE(0) << CString("dropped") << BYTE(0);
            if (c.version > 85) ar << BYTE(0);
            // From 144 to 152 the number counts lines and from 153 on it counts pairs, so 0 means
            // no flags in both formats.
            if (c.version >= 153) ar << std::int32_t(0);
            else if (c.version >= 144) ar << std::int32_t(0);
        });
        CInstStreamCode* code = AddEmpty(section, c.type);
        LoadRecord(*code, record, c.version);
        EXPECT_EQ(std::string(code->GetState().text.View()), c.expected) << c.stored << " v" << c.version;
    }
}

TEST(StreamCodeRecord, LineFlagsAreReadInTheFormatOfTheirVersion) {
    using Flags = std::map<std::int32_t, std::int32_t>;
    struct Case {
        std::int16_t version;
        std::vector<std::int32_t> stored;
        Flags expected;
    };
    const Case cases[] = {
        {143, {}, {}},
        {144, {3, 0, 4, 0}, {{1, 4}}},
        {152, {0}, {}},
        {153, {2, 5, 1, 5, 9}, {{5, 9}}},  // a later pair for the same line wins
        {160, {1, 7, 2}, {{7, 2}}},
    };
    for (const Case& c : cases) {
        StreamSection section;
        const std::vector<BYTE> record = Record([&](CArchive& ar) {
            if (c.version >= 154) {
                ar << 20.0f << 18.0f << BYTE(0) << BYTE(0) << CString("y = 1;");
            } else {
                ar << BYTE(0) << CString("y = 1;") << 20.0f << 18.0f << BYTE(0) << BYTE(0) << CString() << BYTE(0) << BYTE(0);
            }
            for (std::int32_t value : c.stored) ar << value;
            // From version 154 on the number of stored units follows the flags; here there are
            // none.
            if (c.version >= 154) ar << BYTE(0);
        });
        CInstStreamCode* code = AddEmpty(section, kDsp);
        LoadRecord(*code, record, c.version);
        EXPECT_EQ(code->GetState().lineFlags, c.expected) << "v" << c.version;
    }
}

TEST(StreamCodeRecord, ATruncatedRecordIsRefusedAndChangesNothing) {
    StreamSection section;
    CInstStreamCode* code = AddCode(section, kDsp, "streamin a; streamout y; y = a;");
    std::vector<BYTE> saved = SaveRecord(*code);
    const CompiledCodeUnit* unit = code->GetCodeUnit();
    // The cuts fall inside the first float, inside the text, which starts after two floats and two
    // bytes, and one byte before the end, where almost everything has already been read.
    for (std::size_t length : {std::size_t{3}, std::size_t{12}, saved.size() - 1}) {
        std::vector<BYTE> cut(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            LoadRecord(*code, cut, 160);
            ADD_FAILURE() << "a record of " << length << " bytes was read";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
        }
        // The same unit and the same connectors as before: the component may not take over any
        // part of a record until the whole of it has been read.
        EXPECT_EQ(code->GetCodeUnit(), unit);
        EXPECT_EQ(code->GetInputCount(), 1u);
        EXPECT_EQ(code->GetOutputCount(), 2u);
    }
    // A line-flag count that the data cannot hold is refused before anything is read for it.
    const std::vector<BYTE> huge = Record([](CArchive& ar) {
        ar << 20.0f << 18.0f << BYTE(0) << BYTE(0) << CString() << std::int32_t(0x7fffffff);
    });
    EXPECT_THROW(LoadRecord(*code, huge, 160), CArchiveException);
}

// --- Editing

// The schematic window double stands on a real window of the headless screen, which the editor's
// window is a child of.
struct EditingSection {
    EditingSection() {
        // Messages left in the queue by an earlier test could otherwise move the focus or close
        // the editor in this one.
        DiscardPendingMessages();
        schematic.CreateEx(0, nullptr, "schematic", WS_VISIBLE, 0, 0, 400, 300, nullptr);
        window.windowHandle = schematic.GetSafeHwnd();
        section.synth.Window().SetSchematicWindow(&window);
        // The callback holds this, so the object must stay where it was created. It counts each
        // notification, also those of an unchanged edit, from which RecordEmbeddedEdit makes no
        // undo step.
        window.onEmbeddedEdit = [this](EmbeddedEditNotification& record) {
            ++notifications;
            RecordEmbeddedEdit(section.synth, undo, record);
        };
    }
    ~EditingSection() {
        // The window double is a member declared after the section and is destroyed before it, so
        // the synth has to let go of it here.
        section.synth.Window().SetSchematicWindow(nullptr);
        schematic.DestroyWindow();
        DiscardPendingMessages();
    }
    CWnd schematic;
    StreamSection section;
    FakeSchematicWindow window;
    CUndoStack undo;
    int notifications = 0;
};

TEST(StreamCodeEditing, AnEditIsOneUndoStepAndAnUnchangedEditNone) {
    EditingSection editing;
    CInstStreamCode* code = AddCode(editing.section, kDsp, "streamout y; y = 1;");
    CMultiLineEditor& editor = code->GetEditingEditor();

    // The component stands at 40, 10, so this point lies in its text area, and a left click there
    // opens the editor and gives it the focus.
    code->HandleMouse(std::make_unique<MouseMessage>(MouseMessage::LeftDown, Gdiplus::PointF(45, 12), 1.0f).get());
    ASSERT_TRUE(editor.HasWindow());
    EXPECT_EQ(GetFocus(), editor.GetWindow()->GetSafeHwnd());
    // Taking the focus away ends the edit. The notification comes even though nothing was typed,
    // but the undo stack stays empty.
    editing.schematic.SetFocus();
    EXPECT_FALSE(editor.HasWindow());
    EXPECT_EQ(editing.notifications, 1);
    EXPECT_EQ(editing.undo.GetCount(), 0u);

    code->OpenEditor(Gdiplus::PointF(45, 12));
    editor.ReplaceText("streamout y; streamout w; y = 1; w = 2;");
    EXPECT_EQ(code->GetOutputCount(), 2u);  // translated, not compiled while typing
    EXPECT_EQ(code->GetState().text, "streamout y; streamout w; y = 1; w = 2;");
    editing.schematic.SetFocus();
    EXPECT_FALSE(editor.HasWindow());
    EXPECT_EQ(editing.undo.GetCount(), 1u);
    // Ending the edit compiled the text, so w now has a connector: the string output, y and w.
    EXPECT_EQ(code->GetOutputCount(), 3u);

    // Undo and redo apply a whole state, so the text and the connectors that follow from it change
    // together.
    ASSERT_TRUE(editing.undo.Undo());
    EXPECT_EQ(code->GetState().text, "streamout y; y = 1;");
    EXPECT_EQ(code->GetOutputCount(), 2u);
    ASSERT_TRUE(editing.undo.Redo());
    EXPECT_EQ(code->GetOutputCount(), 3u);
}

// Undoing the first edit of a component just placed gives back its record byte for byte (no code
// unit), with compile-as-you-type off and on; an emptied text that had code keeps an empty unit.
TEST(StreamCodeEditing, UndoingTheFirstEditOfAFreshComponentGivesBackItsRecord) {
    for (const bool compileAsYouType : {false, true}) {
        for (std::int16_t type : {kDsp, kAsm}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", compile as you type " << compileAsYouType);
            EditingSection editing;
            CInstStreamCode* code = AddEmpty(editing.section, type);
            // The record is taken before the first edit, while the component has no code unit;
            // undo has to lead back to exactly these bytes.
            const std::vector<BYTE> placed = SaveRecord(*code);
            GetPreferences().m_compileAsYouType = compileAsYouType;
            code->OpenEditor(Gdiplus::PointF(45, 12));
            code->GetEditingEditor().ReplaceText("streamin a; streamout y;");
            editing.schematic.SetFocus();
            // The preference is global, so it is switched off before the first ASSERT, which
            // leaves the test when it fails.
            GetPreferences().m_compileAsYouType = false;
            ASSERT_EQ(editing.undo.GetCount(), 1u);
            const std::vector<BYTE> edited = SaveRecord(*code);
            EXPECT_EQ(code->GetInputCount(), 1u);

            ASSERT_TRUE(editing.undo.Undo());
            // An empty text alone does not tell the two cases apart: undo has to restore the
            // missing unit, while the text emptied by hand further down has an empty unit.
            EXPECT_EQ(code->GetCodeUnit(), nullptr);
            EXPECT_EQ(code->GetInputCount(), 0u);
            EXPECT_EQ(code->GetOutputCount(), 1u);
            EXPECT_EQ(code->R2L_GetString(0, 0), "");
            EXPECT_EQ(SaveRecord(*code), placed);
            ASSERT_TRUE(editing.undo.Redo());
            EXPECT_EQ(SaveRecord(*code), edited);

            // Emptied by the person: compiled as the text it now is.
            code->OpenEditor(Gdiplus::PointF(45, 12));
            code->GetEditingEditor().ReplaceText("");
            editing.schematic.SetFocus();
            ASSERT_NE(code->GetCodeUnit(), nullptr);
            EXPECT_EQ(code->GetOutputCount(), 1u);
            ASSERT_TRUE(editing.undo.Undo());
            EXPECT_EQ(SaveRecord(*code), edited);
        }
    }
}

TEST(StreamCodeEditing, CompileAsYouTypeIsOffByDefaultAndCompilesEachEditWhenOn) {
    EXPECT_FALSE(CPreferences().m_compileAsYouType);
    EditingSection editing;
    CInstStreamCode* code = AddCode(editing.section, kAsm, "streamout y;");
    GetPreferences().m_compileAsYouType = true;
    code->OpenEditor(Gdiplus::PointF(0, 0));
    code->GetEditingEditor().ReplaceText("streamout y;streamout w;");
    GetPreferences().m_compileAsYouType = false;
    // The editor is still open and has not lost the focus, so the third output can come only from
    // compiling during the edit.
    EXPECT_EQ(code->GetOutputCount(), 3u);
    EXPECT_GE(editing.window.redraws, 1);
}

TEST(StreamCodeEditing, TheEditorOpensOverTheTextAreaAtTheModulesZoom) {
    EditingSection editing;
    CInstStreamCode* code = AddCode(editing.section, kDsp, "abcdef\r\nghijkl");
    editing.section.Root()->SetZoom(8);
    editing.section.Root()->SetViewOffset(Gdiplus::PointF(16, 8));
    // The text area starts 1 unit to the right of the component, at 41. At zoom 8 the click is
    // (43.5 - 41) * 8 = 20 pixels in and (13.5 - 10) * 8 = 28 pixels down, which is on the second
    // line.
    code->OpenEditor(Gdiplus::PointF(43.5f, 13.5f));
    const Gdiplus::Rect& area = code->GetEditingEditor().GetWindowRect();
    // Module units times the zoom, minus the view offset, which is already in pixels: 41 * 8 - 16
    // = 312 and 10 * 8 - 8 = 72. The size is the 20 by 18 text area times 8.
    EXPECT_EQ(area.X, 41 * 8 - 16);
    EXPECT_EQ(area.Y, 10 * 8 - 8);
    EXPECT_EQ(area.Width, 160);
    EXPECT_EQ(area.Height, 144);
    CMultiLineEditor& editor = code->GetEditingEditor();
    CWnd* control = editor.GetWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetParentHandle(), editing.schematic.GetSafeHwnd());
    EXPECT_EQ(control->GetDlgCtrlID(), 3u);
    EXPECT_TRUE(control->IsWindowVisible());
    // The click 20 pixels in on the second line: the caret lands inside that line.
    EXPECT_FALSE(editor.HasSelection());
    EXPECT_EQ(editor.GetCursorPos().y, 1);
    EXPECT_GT(editor.GetCursorPos().x, 0);
    EXPECT_LT(editor.GetCursorPos().x, 6);
    EXPECT_EQ(code->GetFontSize(), 16.0f);
    // HitTest takes coordinates relative to the component. The text area covers x from 1 up to but
    // not including 21, and y from 0 up to but not including 18.
    ASSERT_NE(code->HitTest(1, 0), nullptr);
    EXPECT_EQ(code->HitTest(1, 0)->area, 1);
    EXPECT_EQ(code->HitTest(0.5f, 0), nullptr);
    EXPECT_EQ(code->HitTest(21, 0), nullptr);
    EXPECT_EQ(code->HitTest(5, 18), nullptr);
}

TEST(StreamCodeDrawing, TheBodyIsFilledInTheColourOfItsKind) {
    for (std::int16_t type : {kAsm, kDsp}) {
        StreamSection section;
        CInstStreamCode* code = AddCode(section, type, "");
        Gdiplus::Bitmap image(240, 240, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&image);
        graphics.Clear(Gdiplus::Color(0xffffffff));
        // Drawn at 1, 1 with zoom 10, the text area starts at x = (1 + 1) * 10 = 20, so pixel 12
        // shows the body beside it and pixel 150 is well inside the text.
        code->Draw(&graphics, 1, 1, 10);
        Gdiplus::Color body, text;
        image.GetPixel(12, 100, &body);   // between the left edge and the text area
        image.GetPixel(150, 100, &text);  // inside the text area
        // The values are ARGB: an opaque dark green for assembler and a dark blue for DSP code.
        EXPECT_EQ(body.GetValue(), type == kAsm ? 0xff006000u : 0xff000060u);
        EXPECT_EQ(text.GetValue(), 0xffffffffu);
    }
}

TEST(StreamCodeDrawing, ResizeKeepsRoomForTheConnectors) {
    StreamSection section;
    CInstStreamCode* code = AddCode(section, kDsp, "streamin a; streamin b; streamin c; streamout y;");
    // Width 2 - 4 would be negative, so it stops at 1. Height 3 - 2 = 1 is too low for three
    // inputs, which need 2 * (3 + 1) = 8.
    code->Resize(2, 3);
    EXPECT_EQ(code->GetWidth(), 1.0f);
    EXPECT_EQ(code->GetHeight(), 8.0f);
    EXPECT_EQ(static_cast<CConnectorBase*>(code->GetOutputForLink(1))->GetXOffset(), 3);
    const Gdiplus::RectF body = code->GetBodyRect(2);
    // The body starts 1 unit left of the component and is 4 units wider than the text area, so at
    // zoom 2 it is (40 - 1) * 2 = 78 and (1 + 4) * 2 = 10.
    EXPECT_EQ(body.X, 78.0f);
    EXPECT_EQ(body.Width, 10.0f);
    EXPECT_TRUE(code->IsResizable());
    // Sizes like these must end within the limits as well. A NaN that got through would make the
    // comparisons below false and so fail the test.
    for (float size : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        code->Resize(size, size);
        EXPECT_TRUE(code->GetWidth() >= 1 && code->GetWidth() <= 1020) << size;
        EXPECT_TRUE(code->GetHeight() >= 8 && code->GetHeight() <= 1020) << size;
    }
}
