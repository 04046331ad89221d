#include "plugin/presets/CInstPresetStorage.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/CConnectorOut.h"
#include "core/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "plugin/presets/CInstPresetBase.h"

namespace {

constexpr char kOneProgramTag[4] = {'Q', 'm', 'C', 'c'};
constexpr char kAllProgramsTag[4] = {'Q', 'm', 'C', 'a'};

// Every preset's stored programs, so that a refused chunk can put them back. The records are the
// presets' own all-programs chunk records without the live value, which read back exactly.
class StoredProgramsCopy {
public:
    explicit StoredProgramsCopy(const std::vector<CInstPresetBase*>& presets) : m_presets(presets) {
        CArchive ar(&m_file, CArchive::store);
        for (CInstPresetBase* preset : m_presets) preset->WriteChunk(ar, false, false);
        ar.Close();
    }

    void Restore() {
        m_file.Seek(0, CFile::begin);
        CArchive ar(&m_file, CArchive::load);
        for (CInstPresetBase* preset : m_presets) preset->ReadChunk(ar, false, 2);
    }

private:
    std::vector<CInstPresetBase*> m_presets;
    CMemFile m_file;
};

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
        ar >> result;
    } else if (format != 1) {
        return -1;
    }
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
        if (records >= 1) {
            std::int32_t kind = 0;
            ar >> kind;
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
        if (a.first != b.first) return a.first;
        return a.second->GetOrder() < b.second->GetOrder();
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) presets[i] = keyed[i].second;
    return presets;
}

std::int32_t CInstPresetStorage::WritePresetRecords(CArchive& ar, std::vector<CString>& names, bool oneProgram,
                                                    bool withLiveCurrent) {
    const std::vector<CInstPresetBase*> presets = GetPresetsByOrder();
    CInstPresetBase* first = presets.empty() ? nullptr : presets.front();
    const std::int32_t count = first ? first->GetNumPrograms() : 0;
    const std::int32_t current = first ? first->GetCurrentProgram() : 0;
    ar.Write(oneProgram ? kOneProgramTag : kAllProgramsTag, 4);
    ar << std::int32_t{2} << (oneProgram ? std::int32_t{1} : count) << current;
    if (oneProgram) {
        CString name = "Program";
        if (names.size() == 1) {
            name = names[0];
        } else if (current >= 0 && static_cast<std::size_t>(current) < names.size()) {
            name = names[current];
        }
        names.assign(1, name);
        ar << name;
    } else {
        for (std::int32_t i = 0; i < count; ++i) {
            if (static_cast<std::size_t>(i) >= names.size()) names.push_back(FormatString("Program %d", i));
            ar << names[i];
        }
        names.resize(static_cast<std::size_t>(count));
    }
    ar << static_cast<std::int32_t>(presets.size());
    for (CInstPresetBase* preset : presets) {
        ar << preset->GetPresetKind();
        preset->WriteChunk(ar, oneProgram, withLiveCurrent);
    }
    return count;
}

std::int32_t CInstPresetStorage::ReadPresetRecords(CArchive& ar, std::vector<CString>& names, bool oneProgram) {
    const std::vector<CInstPresetBase*> presets = GetPresetsByOrder();
    std::unique_ptr<StoredProgramsCopy> before;
    std::int32_t result = -1;
    try {
        before = std::make_unique<StoredProgramsCopy>(presets);
        result = ReadPresetRecordsOrRefuse(ar, presets, names, oneProgram);
    } catch (...) {
        // Data ending early, the preset read error and any other failure refuse the chunk.
        result = -1;
    }
    if (result == -1 && before) before->Restore();
    return result;
}
