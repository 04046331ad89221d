/*
 * Carries the programs of the presets linked to output 0 to and from two forms: a binary chunk and
 * a tab-separated text table. Chunk records hold no preset names, so they are matched to presets
 * by position in GetOrder order, while table rows are matched by name and kind. Both readers let
 * the presets read straight into themselves; a copy of the stored programs is made first and read
 * back if the data is refused. The input and output helpers at the end serve the derived
 * components and accept a connector that is not there.
 */
#include "plugin/presets/CInstPresetStorage.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "plugin/presets/CInstPresetBase.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetString.h"
#include "plugin/presets/PresetRecords.h"
#include "plugin/presets/PresetTextCells.h"

namespace {

// A reader asked for one program refuses a chunk with the all-programs tag, and the other way
// round.
constexpr char kOneProgramTag[4] = {'Q', 'm', 'C', 'c'};
constexpr char kAllProgramsTag[4] = {'Q', 'm', 'C', 'a'};

// Every preset's stored programs, so that a refused chunk can put them back. The records are the
// presets' own all-programs chunk records without the live value, which read back exactly.
class StoredProgramsCopy {
public:
    // The list of presets is copied too: the records follow each other with no tag or length
    // between them, so Restore must read them in the order they were written here.
    explicit StoredProgramsCopy(const std::vector<CInstPresetBase*>& presets) : m_presets(presets) {
        CArchive ar(&m_file, CArchive::store);
        for (CInstPresetBase* preset : m_presets) preset->WriteChunk(ar, false, false);
        ar.Close();
    }

    void Restore() {
        m_file.Seek(0, CFile::begin);
        CArchive ar(&m_file, CArchive::load);
        // The 2 is the record format, the same one WritePresetRecords puts in its chunks.
        for (CInstPresetBase* preset : m_presets) preset->ReadChunk(ar, false, 2);
    }

private:
    std::vector<CInstPresetBase*> m_presets;
    CMemFile m_file;
};

// The names a chunk or table carries: the one of the current program, or one per program with
// "Program %d" (counting from 0) for those without a name.
void FillProgramNames(std::vector<CString>& names, bool oneProgram, std::int32_t count, std::int32_t current) {
    // A list of exactly one name is taken as the wanted name whatever the current program is.
    // Otherwise the current program picks it: from A, B, C with current 1 the result is B alone,
    // and with current 5 it is the plain "Program".
    if (oneProgram) {
        CString name = "Program";
        if (names.size() == 1) {
            name = names[0];
        } else if (current >= 0 && static_cast<std::size_t>(current) < names.size()) {
            name = names[current];
        }
        names.assign(1, name);
        return;
    }
    // Two names and a count of 4 gain "Program 2" and "Program 3"; three names and a count of 2
    // lose the last. Callers rely on the list having exactly count entries afterwards.
    for (std::int32_t i = static_cast<std::int32_t>(names.size()); i < count; ++i)
        names.push_back(FormatString("Program %d", i));
    names.resize(static_cast<std::size_t>(std::max(count, 0)));
}

CString Escaped(CString text) {
    EscapeControlChars(text);
    return text;
}

// A header keyword after white space, in any letter case.
bool ExpectKeyword(TextCells& cells, const char* keyword) {
    cells.SkipSpaces();
    return cells.TakeNoCase(keyword);
}

// "keyword = count" with a count of 1 or more; the count itself is not used.
bool ReadHeaderCount(TextCells& cells, const char* keyword) {
    if (!ExpectKeyword(cells, keyword)) return false;
    cells.SkipSpaces();
    if (cells.Peek() != '=') return false;
    cells.Skip(1);
    cells.SkipSpaces();
    std::int32_t count = 0;
    cells.ReadInt(count, 0);
    // A table written with no preset linked says 0 parameters, so reading it back is refused here.
    return count >= 1;
}

// A preset of the kind, with no engine and no parent, that reads a row no linked preset takes.
std::unique_ptr<CInstPresetBase> MakeThrowAwayPreset(CString kind) {
    // The kind is matched in any letter case here, although a linked preset must match it exactly.
    // Null for an unknown kind makes the caller refuse the table, as there is then no reader to
    // step over the row's values.
    kind.Trim();
    if (kind.CompareNoCase("float") == 0)
        return std::make_unique<CInstPresetFloat>(CInstPresetFloat::kTypeId, nullptr, nullptr, 0, 0);
    if (kind.CompareNoCase("float array") == 0)
        return std::make_unique<CInstPresetFloatArray>(CInstPresetFloatArray::kTypeId, nullptr, nullptr, 0, 0);
    if (kind.CompareNoCase("string") == 0)
        return std::make_unique<CInstPresetString>(CInstPresetString::kTypeId, nullptr, nullptr, 0, 0);
    return nullptr;
}

// The form is 13 characters long but the cut comes after 12, so the bracket stays with the count:
// "Float Array (8)" leaves "(8)".
constexpr char kFloatArrayBlankForm[] = "Float Array (";
// "Float Array" and the blank.
constexpr int kFloatArrayKindLength = 12;

// The rows of a table after its names line: false when a row refuses the table. Every row goes
// to the first linked preset of its exact name and kind name that has not read a row yet.
bool ReadTableRows(TextCells& cells, CString& text, const std::vector<CInstPresetBase*>& presets, bool ordering,
                   bool oneProgram) {
    // Presets that share name and kind queue up in chunk order: the first such row goes to the
    // first of them, the second to the next, and a row beyond the last is read by a throw-away
    // preset. A preset that gets no row keeps its programs, unlike one without a record in a
    // chunk, which is reset.
    std::map<std::pair<std::string, std::string>, std::deque<CInstPresetBase*>> pending;
    for (CInstPresetBase* preset : presets) {
        pending[{std::string(preset->GetName().View()), std::string(preset->GetKindName().View())}].push_back(preset);
    }
    for (;;) {
        cells.SkipSpaces();
        CString name;
        cells.ReadField(name, CString());
        name.Trim();
        // An empty name cell is the regular end of the table, not a refusal.
        if (name.IsEmpty()) return true;
        cells.SkipBlanksAndTabs();
        const int kindStart = cells.Position();
        CString kind;
        cells.ReadField(kind, CString());
        if (ordering) {
            // Read only to get past the cell; rows are matched by name and kind, so the number has
            // no effect.
            std::int32_t order = 0;
            cells.ReadInt(order, 0);
        }
        if (StartsWithNoCase(kind, kFloatArrayBlankForm)) {
            // The element count stood after a blank in the kind cell: it goes back in front of
            // what follows the kind cell (and the order cell).
            if (ordering) {
                // The order cell has been read by now and lies between the count and the values,
                // so moving back would read it again. The count is put in front of the remaining
                // text instead.
                cells.Commit(text);
                text.Insert(0, kind.Mid(kFloatArrayKindLength).GetString());
            } else {
                // With no order cell in between, moving back into the kind cell is enough for the
                // count to be read next.
                cells.SetPosition(kindStart + kFloatArrayKindLength);
            }
            kind = "Float Array";
        }
        auto match = pending.find({std::string(name.View()), std::string(kind.View())});
        if (match != pending.end() && !match->second.empty()) {
            CInstPresetBase* preset = match->second.front();
            match->second.pop_front();
            preset->ReadTextCells(cells, oneProgram, true);
            continue;
        }
        std::unique_ptr<CInstPresetBase> throwAway = MakeThrowAwayPreset(kind);
        if (!throwAway) return false;
        throwAway->ReadTextCells(cells, oneProgram, true);
    }
}

bool ReadTable(TextCells& cells, CString& text, const std::vector<CInstPresetBase*>& presets,
               std::vector<CString>& names, bool oneProgram) {
    cells.SkipSpaces();
    // The longer heading must be tried first: the plain one is its beginning and would match it
    // too, leaving "with Ordering" where the program count is expected.
    const bool ordering = cells.TakeNoCase("Preset Table Format with Ordering");
    if (!ordering && !cells.TakeNoCase("Preset Table Format")) return false;
    if (!ReadHeaderCount(cells, "Number of programs")) return false;
    if (!ReadHeaderCount(cells, "Number of parameters")) return false;
    if (!ExpectKeyword(cells, "Parameter") || !ExpectKeyword(cells, "Type")) return false;
    if (ordering && !ExpectKeyword(cells, "Order")) return false;
    // The first preset's program count decides how many name cells are read below, so at least one
    // preset must be linked.
    if (presets.empty()) return false;
    const std::int32_t programs = presets.front()->GetNumPrograms();
    for (std::int32_t i = 0; i < programs; ++i) {
        CString name;
        cells.ReadField(name, CString());
        // Empty cells are left out, so cells A, empty, C give the two names A and C, and the list
        // can be shorter than the program count.
        if (!name.IsEmpty()) names.push_back(name);
    }
    cells.SkipLineRest();
    return ReadTableRows(cells, text, presets, ordering, oneProgram);
}

// Returns the current program for the caller to use, or -1 to refuse. Presets change while the
// records are read, so a refusal halfway leaves some of them altered until the caller restores its
// copy.
std::int32_t ReadPresetRecordsOrRefuse(CArchive& ar, const std::vector<CInstPresetBase*>& presets,
                                       std::vector<CString>& names, bool oneProgram) {
    CInstPresetBase* first = presets.empty() ? nullptr : presets.front();
    const std::int32_t have = first ? first->GetNumPrograms() : 0;
    std::int32_t result = first ? first->GetCurrentProgram() : 0;
    char tag[4] = {};
    if (ar.Read(tag, sizeof(tag)) != sizeof(tag)) return -1;
    if (std::memcmp(tag, oneProgram ? kOneProgramTag : kAllProgramsTag, sizeof(tag)) != 0) return -1;
    std::int32_t format = 0;
    std::int32_t count = 0;
    ar >> format >> count;
    if (format == 2) {
        // Format 1 stores no current program; the first preset's own then stays the result.
        ar >> result;
    } else if (format != 1) {
        return -1;
    }
    // With presets of 128 programs, an all-programs chunk may hold 1 to 128 and 129 is refused.
    // With no preset linked, have is 0 and no all-programs chunk passes.
    if (oneProgram ? count != 1 : (count < 1 || count > have)) return -1;
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        ar >> name;
        names.push_back(name);
    }
    std::int32_t records = 0;
    ar >> records;
    if (records < 0) return -1;
    for (CInstPresetBase* preset : presets) {
        // Two records for three presets fill the first two and reset the third to its default.
        // Records beyond the last preset stay unread.
        if (records >= 1) {
            std::int32_t kind = 0;
            ar >> kind;
            // A record carries no length, so one of another kind cannot be skipped and the whole
            // chunk is refused.
            if (kind != preset->GetPresetKind()) return -1;
            preset->ReadChunk(ar, oneProgram, format);
            --records;
        } else {
            preset->ResetToDefault(oneProgram);
        }
    }
    return result;
}

}  // namespace

// The list is built anew at each call, in the order the output delivers the components; those that
// are not presets drop out. The pointers are not owned.
std::vector<CInstPresetBase*> CInstPresetStorage::GetLinkedPresets() {
    std::vector<CInst*> components;
    if (CConnectorOut* output = OutputAt(0)) output->L2R_GetPresetInsts(components);
    std::vector<CInstPresetBase*> presets;
    presets.reserve(components.size());
    for (CInst* component : components) {
        if (auto* preset = dynamic_cast<CInstPresetBase*>(component)) presets.push_back(preset);
    }
    return presets;
}

std::vector<CInstPresetBase*> CInstPresetStorage::GetPresetsByOrder() {
    std::vector<CInstPresetBase*> presets = GetLinkedPresets();
    // The sort is stable, so presets with equal order numbers keep their link order. Chunks depend
    // on this, since writer and reader must pair records with presets in the same sequence.
    std::stable_sort(presets.begin(), presets.end(),
                     [](CInstPresetBase* a, CInstPresetBase* b) { return a->GetOrder() < b->GetOrder(); });
    return presets;
}

std::vector<CInstPresetBase*> CInstPresetStorage::GetPresetsByParameterOrder() {
    std::vector<CInstPresetBase*> presets = GetLinkedPresets();
    // Each answer is pulled once, not at every comparison.
    std::vector<std::pair<bool, CInstPresetBase*>> keyed;
    keyed.reserve(presets.size());
    for (CInstPresetBase* preset : presets) keyed.push_back({preset->IsAutomated(), preset});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Automated presets come first, then the order number decides: A (order 1, not automated),
        // B (2, automated) and C (0, automated) give C, B, A.
        if (a.first != b.first) return a.first;
        return a.second->GetOrder() < b.second->GetOrder();
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) presets[i] = keyed[i].second;
    return presets;
}

// The first preset's program count and current program stand for all of them. The return value is
// that full count even when just one program is written, and names comes back as the list that
// went into the chunk.
std::int32_t CInstPresetStorage::WritePresetRecords(CArchive& ar, std::vector<CString>& names, bool oneProgram,
                                                    bool withLiveCurrent) {
    const std::vector<CInstPresetBase*> presets = GetPresetsByOrder();
    CInstPresetBase* first = presets.empty() ? nullptr : presets.front();
    const std::int32_t count = first ? first->GetNumPrograms() : 0;
    const std::int32_t current = first ? first->GetCurrentProgram() : 0;
    ar.Write(oneProgram ? kOneProgramTag : kAllProgramsTag, 4);
    // This sequence must stay in step with ReadPresetRecordsOrRefuse: tag, format, count, current
    // program, names, number of records, then a kind and a record for each preset.
    ar << std::int32_t{2} << (oneProgram ? std::int32_t{1} : count) << current;
    FillProgramNames(names, oneProgram, count, current);
    for (const CString& name : names) ar << name;
    ar << static_cast<std::int32_t>(presets.size());
    for (CInstPresetBase* preset : presets) {
        ar << preset->GetPresetKind();
        preset->WriteChunk(ar, oneProgram, withLiveCurrent);
    }
    return count;
}

// Returns the chunk's current program without selecting it, or -1 when the chunk is refused. Names
// read before a refusal stay in the list.
std::int32_t CInstPresetStorage::ReadPresetRecords(CArchive& ar, std::vector<CString>& names, bool oneProgram,
                                                  bool hostValues) {
    const std::vector<CInstPresetBase*> presets = GetPresetsByOrder();
    std::unique_ptr<StoredProgramsCopy> before;
    std::int32_t result = -1;
    try {
        // Made inside the try so that a failure here refuses the chunk as well; nothing has been
        // read at that point, and the null pointer skips the restore.
        before = std::make_unique<StoredProgramsCopy>(presets);
        // The scope covers the reading alone and has ended by the time Restore runs.
        const HostParameterRecordScope fromHost(hostValues);
        result = ReadPresetRecordsOrRefuse(ar, presets, names, oneProgram);
    } catch (...) {
        // Data ending early, the preset read error and any other failure refuse the chunk.
        result = -1;
    }
    if (result == -1 && before) before->Restore();
    return result;
}

std::int32_t CInstPresetStorage::WritePresetTable(CString& text, std::vector<CString>& names, bool oneProgram) {
    const std::vector<CInstPresetBase*> presets = GetPresetsByOrder();
    CInstPresetBase* first = presets.empty() ? nullptr : presets.front();
    const std::int32_t count = first ? first->GetNumPrograms() : 0;
    const std::int32_t current = first ? first->GetCurrentProgram() : 0;
    const std::int32_t shown = oneProgram ? 1 : count;
    text = FormatString("Preset Table Format\r\nNumber of programs = %d\r\nNumber of parameters = %d\r\n", shown,
                        static_cast<int>(presets.size()));
    // Without a preset or a program the table ends after its three heading lines. The return value
    // is still 1 when one program was asked for.
    if (count <= 0 || !first) return shown;
    text += "\r\nParameter\tType";
    FillProgramNames(names, oneProgram, count, current);
    for (const CString& name : names) {
        text += '\t';
        // A tab or line break inside a name would otherwise pass for the end of a cell or row.
        text += Escaped(name);
    }
    text += "\r\n";
    for (CInstPresetBase* preset : presets) {
        text += Escaped(preset->GetName());
        text += '\t';
        text += preset->GetKindName();
        text += '\t';
        preset->WriteText(text, oneProgram);
        text += "\r\n";
    }
    return shown;
}

// Takes both headings, although WritePresetTable writes the one without an order column. Reading
// changes text as well as the presets, and names gathered before a refusal stay in the list.
bool CInstPresetStorage::ReadPresetTable(CString& text, std::vector<CString>& names, bool oneProgram) {
    const std::vector<CInstPresetBase*> presets = GetPresetsByOrder();
    std::unique_ptr<StoredProgramsCopy> before;
    bool accepted = false;
    TextCells cells(text);
    try {
        before = std::make_unique<StoredProgramsCopy>(presets);
        accepted = ReadTable(cells, text, presets, names, oneProgram);
    } catch (...) {
        // The preset read error and any other failure refuse the table.
        accepted = false;
    }
    // Done for a refused table as well as for an accepted one; only the presets' programs are put
    // back.
    cells.Commit(text);
    if (!accepted && before) before->Restore();
    return accepted;
}

CString CInstPresetStorage::InputString(int input, TriggerId id) {
    CConnectorIn* in = InputAt(input);
    return in ? in->R2L_GetString(id) : CString();
}

std::int32_t CInstPresetStorage::InputInt(int input, TriggerId id) {
    CConnectorIn* in = InputAt(input);
    return in ? in->R2L_GetInt(id) : 0;
}

bool CInstPresetStorage::InputBoolean(int input, TriggerId id) {
    CConnectorIn* in = InputAt(input);
    return in && in->R2L_GetBoolean(id);
}

bool CInstPresetStorage::HasLinks(int input) {
    const CConnectorIn* in = InputAt(input);
    // Tells an input without wires from one that delivers 0 or an empty string, which the pulled
    // value alone cannot show.
    return in && !in->GetLinks().empty();
}

void CInstPresetStorage::Send(int output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

std::int32_t CInstPresetStorage::FirstLinkedCurrentProgram() {
    // This is the first preset in link order, which need not be the one with the lowest order
    // number that chunks and tables take their current program from.
    const std::vector<CInstPresetBase*> presets = GetLinkedPresets();
    return presets.empty() ? 0 : presets.front()->GetCurrentProgram();
}
