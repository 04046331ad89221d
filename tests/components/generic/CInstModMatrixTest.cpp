/*
 * Exercises a matrix that sums stream inputs into stream outputs along routes given as text. Input
 * 0 takes the text, data inputs start at input 1, and both sides end in an unlinked spare that
 * grows the matrix when it is used. Offsets have to be laid out before a stage is compiled; the
 * matrix then writes a load, its adds and a store for each routed output. The tests compare those
 * bytes, follow type changes, records and relinks through probes, and finally run the generated
 * code in a real section. A text change is expected to take effect through a relink under the
 * audio mutex, without a recompile.
 */
#include "components/generic/CInstModMatrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CException.h"
#include "platform/win32/Sync.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/PolySectionContext.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"
#include "support/ReferenceDecoder.h"
#include "support/StreamSection.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using Routes = std::vector<std::vector<int>>;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A stream component at a fixed data offset: a source (output 0) or a target (input 0) that
// records the stream passes reaching it.
class StreamProbe : public ScriptedComponent {
public:
    // Each probe gets both an output and an input, so one class can stand before or behind the
    // matrix.
    StreamProbe(CSynth* synth, CInstCustom* parent, int offset) : ScriptedComponent(synth, parent), offset(offset) {
        AddOutput(kStream);
        AddInput(kStream);
    }
    int R2L_GetOffset(TriggerId, WORD) override { return offset; }
    void R2L_InitSound(TriggerId, PolySectionContext* context, WORD) override {
        // A null context is logged as "quiet", like one that is not collecting.
        initSounds.push_back(context && context->collect ? "collect" : "quiet");
    }
    void L2R_OffsetChange(TriggerId, CInst*, WORD) override { targetCalls.push_back("offsets"); }
    void L2R_StreamReLink(TriggerId, WORD) override {
        // The mutex is checked at the moment of the call, so the log shows whether the matrix held
        // it while relinking this target.
        targetCalls.push_back(AudioMutex.IsHeldByCurrentThread() ? "relink locked" : "relink unlocked");
    }

    int offset;
    std::vector<std::string> initSounds;
    std::vector<std::string> targetCalls;
};

// Lays out a record as the matrix stores it. The counts leave out the text input and the spares: a
// record with 2 inputs and 1 output loads as 4 input and 2 output connectors.
ArchiveBytes Record(std::int32_t type, std::int32_t inputs, std::int32_t outputs, const std::string& text) {
    return ArchiveBytes().I32(type).I32(inputs).I32(outputs).ShortString(text);
}

class ModMatrix : public GenericComponentTest {
protected:
    TriggerId NextId() { return synth.NextTriggerId(); }
    // A matrix read from a record: the stored data inputs and outputs with their spares.
    CInstModMatrix* Loaded(const ArchiveBytes& record) {
        auto* loaded = Make<CInstModMatrix>(541);
        EXPECT_EQ(qm::test::LoadFromBytes(record.Get(), [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
        return loaded;
    }
    // The text at input 0, sent as a change.
    void SetText(CInstModMatrix& m, const CString& text) {
        // The source is created on the first call and then reused, whichever matrix is passed. A
        // test that moves on to another matrix must set textSource to null first, or the text goes
        // to the old one.
        if (!textSource) textSource = Source(m, 0, kString);
        textSource->stringValue = text;
        textSource->Out(0).Send(NextId());
    }
    StreamProbe* Probe(int offset) {
        return static_cast<StreamProbe*>(
            root()->GetContents().AddComponent(std::make_unique<StreamProbe>(&synth, root(), offset)));
    }
    // Data input i is connector i + 1, because connector 0 takes the text.
    StreamProbe* ProbeInto(CInstModMatrix& m, int input, int offset) {
        StreamProbe* probe = Probe(offset);
        ConnectAndNotify(*root(), probe->Out(0), InputOf(m, input + 1));
        return probe;
    }
    StreamProbe* ProbeFrom(CInstModMatrix& m, int output) {
        StreamProbe* probe = Probe(0);
        ConnectAndNotify(*root(), OutputOf(m, output), probe->In(0));
        return probe;
    }
    // A stream matrix whose data inputs (probes at 0x40, 0x50, ...) and outputs are all linked, so
    // no link change trims them; the text comes later.
    CInstModMatrix* Wired(int inputs, int outputs) {
        CInstModMatrix* m = Loaded(Record(kStream, inputs, outputs, ""));
        for (int i = 0; i < inputs; ++i) ProbeInto(*m, i, 0x40 + 0x10 * i);
        for (int j = 0; j < outputs; ++j) targets.push_back(ProbeFrom(*m, j));
        return m;
    }
    // Stage code with offsets laid out from 0x20.
    Bytes Compile(CInstModMatrix& m, int stage) {
        const TriggerId pass = NextId();
        int offset = 0x20;
        m.R2L_AllocateOffsets(pass, &offset, 0);
        Bytes code(1024);
        int position = 0;
        m.R2L_Compile(pass, stage, reinterpret_cast<char*>(code.data()), &position, 0);
        code.resize(static_cast<std::size_t>(position));
        return code;
    }

    CInstModMatrix* matrix = Make<CInstModMatrix>(541);
    ScriptedComponent* textSource = nullptr;
    std::vector<StreamProbe*> targets;
};

// The numbers are read in pairs, input first. "0,1,1,1" sends inputs 0 and 1 to output 1, and
// "0,0,0,0" keeps the repeated route twice. A last number without a partner is dropped, as in
// "2,1,0". Text that is no number reads as 0, so "x,1" is route 0 to 1, and a line break separates
// numbers like a comma.
TEST_F(ModMatrix, RoutesComeInPairsAndWhatCannotBeRoutedIsIgnored) {
    // Three data inputs and two outputs besides the spares.
    const struct {
        // A pair with an index outside 0 to 2 for inputs or 0 to 1 for outputs is skipped. The
        // value 4294967296 is there because it would wrap to 0 in 32 bits and turn into a valid
        // route.
        const char* text;
        Routes byOutput;
    } cases[] = {
        {"0,1,1,1", {{}, {0, 1}}},
        {"0,0,0,0", {{0, 0}, {}}},
        {"3,0,0,2,-1,1,1,-1", {{}, {}}},
        {"99999999999,0,0,4294967296,-99999999999,1", {{}, {}}},
        {"2,1,0", {{}, {2}}},
        {"x,1", {{}, {0}}},
        {" 2 , 0 ", {{2}, {}}},
        {"1\r\n0,2,0", {{1, 2}, {}}},
        {"", {{}, {}}},
    };
    for (const auto& c : cases) {
        CInstModMatrix* m = Loaded(Record(kStream, 3, 2, c.text));
        EXPECT_EQ(m->GetRoutesByOutput(), c.byOutput) << '"' << c.text << '"';
        Routes byInput(3);
        // The expected view by input is derived from the view by output. Outputs are walked in
        // rising order, so each input's list must come out in rising order too.
        for (std::size_t j = 0; j < c.byOutput.size(); ++j)
            for (int i : c.byOutput[j]) byInput[static_cast<std::size_t>(i)].push_back(static_cast<int>(j));
        EXPECT_EQ(m->GetRoutesByInput(), byInput) << '"' << c.text << '"';
    }
}

TEST_F(ModMatrix, TheTextInputSetsTheRoutesAndUnlinkingItClearsThem) {
    CInstModMatrix* m = Wired(2, 2);
    SetText(*m, "1,0");
    EXPECT_EQ(m->GetMatrixText(), "1,0");
    EXPECT_EQ(m->GetRoutesByOutput(), (Routes{{1}, {}}));
    // Unlinking the text counts as a change to empty text: both the routes and the stored text go.
    Unlink(textSource->Out(0).GetLinks().front());
    EXPECT_EQ(m->GetRoutesByOutput(), (Routes{{}, {}}));
    EXPECT_EQ(m->GetMatrixText(), "");
}

TEST_F(ModMatrix, ConnectorsGrowWithLinksAndARemovedOneComesBackAsTheSameObject) {
    auto typeOfInput = [&](int i) { return matrix->GetInputConnector(i)->GetType(); };
    auto typeOfOutput = [&](int j) { return OutputOf(*matrix, j).GetType(); };
    // A new matrix has the text input and one spare input, and a single spare output.
    EXPECT_EQ(matrix->GetInputCount(), 2u);
    EXPECT_EQ(matrix->GetOutputCount(), 1u);
    Source(*matrix, 1, kMono);
    // lastLink is overwritten by the next link, so each one that will be unlinked later is kept at
    // once.
    CLink* first = lastLink;
    EXPECT_EQ(matrix->GetInputCount(), 3u);
    Source(*matrix, 2, kMono);
    CLink* second = lastLink;
    ASSERT_EQ(matrix->GetInputCount(), 4u);
    Sink(*matrix, 0, kMono);
    CLink* out = lastLink;
    ASSERT_EQ(matrix->GetOutputCount(), 2u);
    // A float stream types every data connector; the spares stay open.
    EXPECT_EQ((std::vector<ConnectorTypeId>{typeOfInput(1), typeOfInput(2), typeOfInput(3)}),
              (std::vector<ConnectorTypeId>{kMono, kMono, kTemplate}));
    EXPECT_EQ(typeOfOutput(0), kMono);
    EXPECT_TRUE(matrix->IsOutputTemplate(1));
    EXPECT_EQ(matrix->GetInputType(), kMono);
    EXPECT_EQ(matrix->GetOutputType(), kMono);

    // Remembered to show that the connector is put aside when the matrix shrinks, not destroyed
    // and created anew.
    CConnectorBase* spare = matrix->GetInputConnector(3);
    Unlink(second);
    // Input 2 has lost its link and becomes the spare, so the old spare behind it is removed. Left
    // are the text input, input 1 and the spare.
    EXPECT_EQ(matrix->GetInputCount(), 3u);
    EXPECT_EQ(typeOfInput(2), kTemplate);
    Source(*matrix, 3, kMono);
    CLink* again = lastLink;
    EXPECT_EQ(matrix->GetInputConnector(3), spare);
    // Linking input 3 brings back everything up to it: the text, input 1, the unlinked input 2,
    // input 3 and a new spare make five.
    EXPECT_EQ(matrix->GetInputCount(), 5u);
    Unlink(again);
    // Only trailing unlinked inputs are trimmed. With input 3 free again, the matrix shrinks back
    // past input 2 in one step.
    EXPECT_EQ(matrix->GetInputCount(), 3u);

    Unlink(out);
    EXPECT_EQ(matrix->GetOutputCount(), 1u);
    // The type survives as long as one stream link is left on either side; here input 1 still
    // holds it.
    EXPECT_EQ(matrix->GetOutputType(), kMono);
    Unlink(first);
    EXPECT_EQ(matrix->GetInputCount(), 2u);
    // With the last link gone the matrix forgets its type and can take another kind of stream.
    EXPECT_EQ(matrix->GetOutputType(), kTemplate);
    EXPECT_EQ(typeOfInput(1), kTemplate);
    EXPECT_TRUE(matrix->IsOutputTemplate(0));
}

// A request is taken if it stays within the same family: kMono may become kPoly, but neither a
// double nor a boolean stream. A refused request leaves the old type on all connectors.
TEST_F(ModMatrix, StreamTypeChangesAreTakenWithinFloatOrBooleanStreamsOnly) {
    const struct {
        ConnectorTypeId linked, asked, result;
    } cases[] = {
        {kMono, kPoly, kPoly},
        {kMono, kMonoDouble, kMono},
        {kMono, kStreamBoolean, kMono},
        {kMonoBoolean, kStreamBoolean, kStreamBoolean},
        {kMonoBoolean, kMono, kMonoBoolean},
    };
    for (const auto& c : cases) {
        auto* m = Make<CInstModMatrix>(541);
        Source(*m, 1, c.linked);
        Sink(*m, 0, c.linked);
        const TriggerId id = NextId();
        m->R2L_SetInOutType(id, c.asked, 0);
        EXPECT_EQ(m->GetOutputType(), c.result) << c.linked << " to " << c.asked;
        EXPECT_EQ(InputOf(*m, 1).GetType(), c.result);
        EXPECT_EQ(OutputOf(*m, 0).GetType(), c.result);
        // Once per id.
        m->R2L_SetInOutType(id, c.linked, 0);
        EXPECT_EQ(m->GetOutputType(), c.result);
    }
}

// A type that is not a stream, such as kFloat or the unknown 77, is loaded as kStream and saved
// that way. kTemplate is kept, since it stands for a matrix that has no type yet.
TEST_F(ModMatrix, RecordsRoundTripAndAStoredNonStreamTypeBecomesStream) {
    const struct {
        ArchiveBytes stored;
        ConnectorTypeId type;
        std::size_t inputs, outputs;
        ArchiveBytes saved;
    } cases[] = {
        {Record(kMono, 2, 1, "0,0,1,0"), kMono, 4, 2, Record(kMono, 2, 1, "0,0,1,0")},
        {Record(kFloat, 0, 0, ""), kStream, 2, 1, Record(kStream, 0, 0, "")},
        {Record(77, 1, 3, "x"), kStream, 3, 4, Record(kStream, 1, 3, "x")},
        {Record(kTemplate, 0, 0, ""), kTemplate, 2, 1, Record(kTemplate, 0, 0, "")},
    };
    for (const auto& c : cases) {
        CInstModMatrix* m = Loaded(c.stored);
        EXPECT_EQ(m->GetInputType(), c.type);
        EXPECT_EQ(m->GetInputCount(), c.inputs);
        EXPECT_EQ(m->GetOutputCount(), c.outputs);
        // The last connector on each side is the spare, which stays open whatever type the record
        // gave the others.
        EXPECT_EQ(m->GetInputConnector(int(c.inputs) - 1)->GetType(), kTemplate);
        EXPECT_TRUE(m->IsOutputTemplate(WORD(c.outputs - 1)));
        EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { m->SaveData(ar); }), c.saved.Get());
    }
    // The first two records end too early, and the others hold counts out of range. The limits are
    // 254 inputs and 255 outputs: with the text input and the spares, each side then has 256
    // connectors.
    const ArchiveBytes broken[] = {
        ArchiveBytes().I32(kMono).I32(2),
        ArchiveBytes().I32(kMono).I32(2).I32(1),
        ArchiveBytes().I32(kMono).I32(-1).I32(1).ShortString(""),
        ArchiveBytes().I32(kMono).I32(255).I32(1).ShortString(""),
        ArchiveBytes().I32(kMono).I32(1).I32(256).ShortString(""),
    };
    for (const ArchiveBytes& record : broken) {
        auto* m = Make<CInstModMatrix>(541);
        EXPECT_THROW(qm::test::LoadFromBytes(record.Get(), [&](CArchive& ar) { m->LoadData(ar, 160); }),
                     CArchiveException);
        // A failed load must leave the matrix as it was created, so the counts and the type may
        // not be applied before the whole record has proved valid.
        EXPECT_EQ(m->GetInputCount(), 2u);
        EXPECT_EQ(m->GetOutputCount(), 1u);
        EXPECT_EQ(m->GetInputType(), kTemplate);
    }
}

// Outputs lie at 0x20, 0x30, ... (the spare's slot included); the probes give the inputs 0x40,
// 0x50, ...
TEST_F(ModMatrix, EachStageGetsOneLoadTheAddsAndAStorePerRoutedOutputAndStageOneZeroesTheRest) {
    // Each instruction is seven bytes long and ends in a four-byte offset, low byte first. 0x40,
    // 0, 0, 0 is offset 0x40, and 0x00, 0x10, 0, 0 is 0x1000, where the zeros are loaded from.
    const Bytes loadAt40 = {0x0F, 0x28, 0x85, 0x40, 0, 0, 0};
    const Bytes loadAt50 = {0x0F, 0x28, 0x85, 0x50, 0, 0, 0};
    const Bytes addAt40 = {0x0F, 0x58, 0x85, 0x40, 0, 0, 0};
    const Bytes addAt50 = {0x0F, 0x58, 0x85, 0x50, 0, 0, 0};
    const Bytes loadZero = {0x0F, 0x28, 0x85, 0x00, 0x10, 0, 0};
    const Bytes storeAt20 = {0x0F, 0x29, 0x85, 0x20, 0, 0, 0};
    const Bytes storeAt30 = {0x0F, 0x29, 0x85, 0x30, 0, 0, 0};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct {
        int inputs, outputs;
        const char* text;
        // Outputs are written in rising order, whatever the order in the text, while the inputs of
        // one output keep the order of the text. So "1,1,0,1,1,1" loads input 1, adds input 0 and
        // adds input 1 again for output 1. Output 0 has no route and is zeroed after the routed
        // ones, in stage 1 only.
        int stage;
        Bytes code;
    } cases[] = {
        {1, 1, "0,0", 2, join({loadAt40, storeAt20})},
        {1, 1, "0,0", 0, join({loadAt40, storeAt20})},
        {1, 1, "", 1, join({loadZero, storeAt20})},
        {1, 1, "", 2, {}},
        {1, 1, "", 3, {}},
        {2, 2, "0,0,1,0", 1, join({loadAt40, addAt50, storeAt20, loadZero, storeAt30})},
        {2, 2, "0,0,1,0", 3, join({loadAt40, addAt50, storeAt20})},
        {2, 2, "1,1,0,1,1,1", 1, join({loadAt50, addAt40, addAt50, storeAt30, loadZero, storeAt20})},
        {2, 2, "1,1,0,0", 2, join({loadAt40, storeAt20, loadAt50, storeAt30})},
    };
    for (const auto& c : cases) {
        CInstModMatrix* m = Wired(c.inputs, c.outputs);
        SetText(*m, c.text);
        EXPECT_EQ(Compile(*m, c.stage), c.code) << c.text << " stage " << c.stage;
        // Makes the next SetText create a source on the next matrix instead of writing to this
        // one.
        textSource = nullptr;
    }
    CInstModMatrix* m = Wired(2, 2);
    SetText(*m, "0,0,1,0");
    const Bytes code = Compile(*m, 1);
    // Reads the same bytes back through the decoder, so the byte patterns above are not checked
    // against themselves alone.
    EXPECT_EQ(qm::test::Decode(code.data(), code.size(), true),
              "movaps xmm0, xmmword ptr [rbp + 0x40]; addps xmm0, xmmword ptr [rbp + 0x50]; "
              "movaps xmmword ptr [rbp + 0x20], xmm0; movaps xmm0, xmmword ptr [rbp + 0x1000]; "
              "movaps xmmword ptr [rbp + 0x30], xmm0");
}

TEST_F(ModMatrix, EachStageIsWrittenOncePerPassAndNothingWithoutAStreamType) {
    CInstModMatrix* m = Wired(1, 1);
    SetText(*m, "0,0");
    const TriggerId pass = NextId();
    int offset = 0x20;
    m->R2L_AllocateOffsets(pass, &offset, 0);
    // Output 0 takes 0x20 and the spare 0x30, 16 bytes each, so the next free offset is 0x40.
    EXPECT_EQ(offset, 0x40);
    char code[64];
    int position = 0;
    m->R2L_Compile(pass, 2, code, &position, 0);
    // One load and one store of seven bytes each. The second call for the same pass and stage has
    // to leave the position at 14, or the code would be there twice.
    EXPECT_EQ(position, 14);
    m->R2L_Compile(pass, 2, code, &position, 0);
    EXPECT_EQ(position, 14);
    EXPECT_EQ(m->R2L_GetOffset(pass, 0), 0x20);
    // An output index beyond the connectors answers 0 instead of reading outside the list.
    EXPECT_EQ(m->R2L_GetOffset(pass, 9), 0);

    // Without a stream type the matrix takes no offsets and writes no code, even for stage 1,
    // which otherwise zeroes outputs without a route.
    CInstModMatrix* untyped = Loaded(Record(kTemplate, 1, 1, "0,0"));
    offset = 0x20;
    untyped->R2L_AllocateOffsets(pass, &offset, 0);
    untyped->R2L_Compile(pass, 1, code, &position, 0);
    EXPECT_EQ(offset, 0x20);
    EXPECT_EQ(position, 14);
}

// Routes every input to every output, the largest code the matrix can ask for, against a buffer
// far too small for it.
TEST_F(ModMatrix, AFullMatrixNeverWritesPastTheBufferBeingLinked) {
    // 254 data inputs and 255 outputs besides the spares: as large as the connector lists go.
    std::string text;
    for (int i = 0; i < 254; ++i)
        for (int j = 0; j < 255; ++j) text += std::to_string(i) + "," + std::to_string(j) + ",";
    auto* m = Make<CInstModMatrix>(541);
    const auto record = qm::test::StoreToBytes([&](CArchive& ar) {
        ar << std::int32_t{kStream} << std::int32_t{254} << std::int32_t{255} << CString(text.c_str());
    });
    qm::test::LoadFromBytes(record, [&](CArchive& ar) { m->LoadData(ar, 160); });
    ASSERT_EQ(m->GetInputCount(), 256u);
    ASSERT_EQ(m->GetOutputCount(), 256u);
    const TriggerId pass = NextId();
    int offset = 0x20;
    m->R2L_AllocateOffsets(pass, &offset, 0);
    constexpr int kCapacity = 4096;
    // The extra 64 bytes behind the capacity hold the same pattern, so a write past the end would
    // show up in the count below.
    std::vector<char> buffer(kCapacity + 64, '\x5A');
    int position = 0;
    {
        // The scope tells the matrix how much room the buffer has, and it applies only until the
        // block ends.
        CodeLinkScope scope(buffer.data(), kCapacity);
        m->R2L_Compile(pass, 1, buffer.data(), &position, 0);
    }
    // The position still moves by the full size: 254 * 255 loads and adds plus 255 stores are
    // 65025 instructions, or 455175 bytes, against a capacity of 4096. The caller can tell from it
    // that the code did not fit.
    EXPECT_EQ(position, CInstModMatrix::kInstructionBytes * (254 * 255 + 255));
    // Not one byte was written, not even within the capacity, so no half-finished code is left
    // behind.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '\x5A'), static_cast<long>(buffer.size()));
}

TEST_F(ModMatrix, ATextChangeRelinksTheOutputsUnderTheAudioMutexAndARelinkReachesRoutedOutputsOnly) {
    CInstModMatrix* m = Wired(1, 2);
    StreamProbe* zero = targets[0];
    StreamProbe* one = targets[1];
    // Creates and links the text source first, so that the next call is a plain text change.
    SetText(*m, "");
    // Before any offsets were laid out there is nothing to relink.
    SetText(*m, "0,1");
    EXPECT_TRUE(zero->targetCalls.empty());
    int offset = 0x20;
    m->R2L_AllocateOffsets(NextId(), &offset, 0);
    SetText(*m, "0,0");
    // Moving the route from output 1 to output 0 concerns both targets, since one gains its sum
    // and the other falls back to zero. Each is told about its offsets before it is relinked.
    EXPECT_EQ(zero->targetCalls, (std::vector<std::string>{"offsets", "relink locked"}));
    EXPECT_EQ(one->targetCalls, (std::vector<std::string>{"offsets", "relink locked"}));
    SetText(*m, "0,0");
    // Sending the same text again must not cause another relink.
    EXPECT_EQ(zero->targetCalls.size(), 2u);

    zero->targetCalls.clear();
    one->targetCalls.clear();
    const TriggerId pass = NextId();
    m->L2R_StreamReLink(pass, 0);
    // The repeated pass id is ignored, so output 0 is reached once. On this path the matrix does
    // not take the mutex itself, and output 1 is left out because it has no route.
    m->L2R_StreamReLink(pass, 0);
    EXPECT_EQ(zero->targetCalls, (std::vector<std::string>{"offsets", "relink unlocked"}));
    EXPECT_TRUE(one->targetCalls.empty());
}

// With the single route 0 to 0, the first round follows only input 0 when output 0 is asked. Later
// rounds visit both inputs but collect only through the routed one. An output without a route, or
// index 7 beyond the outputs, collects nothing.
TEST_F(ModMatrix, SoundInitialisationCollectsEnvelopesOnlyThroughTheInputsRoutedToTheOutput) {
    const struct {
        WORD output;
        bool firstRound;
        std::vector<std::string> first, second;
    } cases[] = {
        {0, true, {"collect"}, {}},
        {0, false, {"collect"}, {"quiet"}},
        {1, true, {}, {}},
        {1, false, {"quiet"}, {"quiet"}},
        {7, false, {"quiet"}, {"quiet"}},
    };
    for (const auto& c : cases) {
        CInstModMatrix* m = Wired(2, 2);
        SetText(*m, "0,0");
        textSource = nullptr;
        // Wired does not return its input probes, so they are found again by following the links
        // backwards from the matrix.
        auto* first = static_cast<StreamProbe*>(m->GetInputConnector(1)->GetLinks()[0]->GetSource()->GetOwner());
        auto* second = static_cast<StreamProbe*>(m->GetInputConnector(2)->GetLinks()[0]->GetSource()->GetOwner());
        PolySectionContext context;
        context.collect = true;
        context.firstRound = c.firstRound;
        m->R2L_InitSound(NextId(), &context, c.output);
        EXPECT_EQ(first->initSounds, c.first) << c.output << c.firstRound;
        EXPECT_EQ(second->initSounds, c.second) << c.output << c.firstRound;
        // Inputs without a route were visited with collecting off, so the flag must be restored
        // before the call returns.
        EXPECT_TRUE(context.collect);
    }
}

// Route (i, j) runs from (0, 5 + 2i) to (6, 3 + 2j); zoom 8.
TEST_F(ModMatrix, TheBodyDrawsALinePerRoute) {
    auto onRoute = [&](const char* text, int x, int y) {
        CInstModMatrix* m = Loaded(Record(kMono, 2, 2, text));
        Gdiplus::Bitmap bitmap(80, 80, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        m->Draw(&graphics, 0, 0, 8);
        Gdiplus::Color colour;
        bitmap.GetPixel(x, y, &colour);
        // A pixel counts as part of a route when it differs from the body colour. The cases with
        // empty text show that the body covers both sampled points, so the blue background cannot
        // pass for a line.
        return colour.GetValue() != StdPrimitiveBodyColour;
    };
    EXPECT_FALSE(onRoute("", 24, 32));
    EXPECT_FALSE(onRoute("", 24, 40));
    EXPECT_TRUE(onRoute("0,0", 24, 32));
    EXPECT_FALSE(onRoute("0,0", 24, 40));
    EXPECT_TRUE(onRoute("0,1", 24, 40));
    EXPECT_TRUE(onRoute("1,0", 24, 40));
    EXPECT_FALSE(onRoute("0,1,1,0", 24, 32));
}

class RecompileCounter : public IPreCompileListener {
public:
    void OnPreCompile() override { ++count; }
    int count = 0;
};

// Three constant streams through the matrix to three host channels.
TEST(ModMatrixStreams, TheWrittenSumsRunAndATextChangeTakesEffectWithoutARecompile) {
    qm::test::StreamSection section(3);
    CInstCustom& root = *section.Root();
    auto* m = static_cast<CInstModMatrix*>(
        root.GetContents().AddComponent(CreateComponent(541, &section.synth, &root, 50, 10)));
    auto link = [&](CInst* source, int output, CInst* target, int input) {
        ConnectAndNotify(root, *dynamic_cast<CConnectorOut*>(source->GetOutputForLink(std::int16_t(output))),
                         *dynamic_cast<CConnectorIn*>(target->GetInputForLink(std::int16_t(input))));
    };
    const qm::test::Lanes a{1, 2, 3, 4}, b{10, 20, 30, 40}, c{0.5f, -0.25f, 100, -7};
    link(section.AddConstant(a), 0, m, 1);
    link(section.AddConstant(b), 0, m, 2);
    link(section.AddConstant(c), 0, m, 3);
    for (int k = 0; k < 3; ++k) link(m, k, section.sink, k);
    EXPECT_TRUE(ConnectorTypeHasTrait(m->GetOutputType(), AnyStream));
    section.Build();
    // Returns two frames of one channel, so a result that is right only in the first frame is
    // caught as well.
    auto lanesOf = [&](int channel) { return section.Run(2, channel); };
    const qm::test::Lanes zero{0, 0, 0, 0};
    // No text linked: every output is zero.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lanesOf(k), std::vector<qm::test::Lanes>(2, zero)) << k;

    auto* text = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&section.synth, &root)));
    text->AddOutput(kString);
    link(text, 0, m, 0);
    RecompileCounter counter;
    // Added after Build and after the text source is linked, so the counter sees nothing but the
    // text changes.
    section.synth.Listeners().AddPreCompileListener(&counter);
    auto setText = [&](const char* routes) {
        text->stringValue = routes;
        text->Out(0).Send(section.synth.NextTriggerId());
    };
    // Output 1 gets a + b, for example 1 + 10 = 11 in lane 0. Output 2 gets c twice, so 0.5
    // becomes 1. Output 0 has no route and stays zero.
    setText("0,1,1,1,2,2,2,2");
    EXPECT_EQ(lanesOf(0), std::vector<qm::test::Lanes>(2, zero));
    const qm::test::Lanes sum{11, 22, 33, 44}, twice{1, -0.5f, 200, -14};
    EXPECT_EQ(lanesOf(1), std::vector<qm::test::Lanes>(2, sum));
    EXPECT_EQ(lanesOf(2), std::vector<qm::test::Lanes>(2, twice));

    // The new text replaces the whole routing, so outputs 1 and 2 have to be zeroed and may not
    // keep their last sums.
    setText("2,0");
    EXPECT_EQ(lanesOf(0), std::vector<qm::test::Lanes>(2, c));
    EXPECT_EQ(lanesOf(1), std::vector<qm::test::Lanes>(2, zero));
    EXPECT_EQ(lanesOf(2), std::vector<qm::test::Lanes>(2, zero));
    // Both changes were heard without a precompile, so they took effect through the relink alone.
    EXPECT_EQ(counter.count, 0);
    section.synth.Listeners().RemovePreCompileListener(&counter);
}

}  // namespace
