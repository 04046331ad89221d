/*
 * Saves the linked Mem value to disk when the save input is triggered. The value and the target
 * path are checked before anything is created, so a missing value or unusable path makes neither
 * folder nor file. The writer is then opened with the rate, format and channel count, given all
 * samples at once and closed; a failure in any of these steps is reported on the second output.
 */
#include "components/midiaudio/CInstWaveSave.h"

#include "asm/MemData.h"
#include "components/midiaudio/CWaveFileWriter.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "platform/FileUtils.h"

namespace {

enum Input { kMemIn = 0, kSaveIn = 1, kPathIn = 2, kRateIn = 3, kFormatIn = 4 };

int FormatCode(const CString& text) {
    if (text == "float32") return CWaveFileWriter::kFloat32;
    if (text == "int24") return CWaveFileWriter::kSigned24;
    if (text == "int32") return CWaveFileWriter::kSigned32;
    if (text == "int8") return CWaveFileWriter::kUnsigned8;
    // Unlinked, empty or unknown format text ends up here.
    return CWaveFileWriter::kSigned16;
}

}  // namespace

void CInstWaveSave::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kSaveIn) return;
    const int output = WriteFile(id) ? 0 : 1;
    if (CConnectorOut* out = OutputAt(output)) out->Send(NextTriggerId());
}

CString CInstWaveSave::TargetPath(const CString& path) {
    if (path.GetLength() > CParsePath::kMaxPathLength) return CString();
    const CString folder = GetFolderPart(path);
    if (folder.IsEmpty()) return CString();
    CString name = GetFileNamePart(path);
    SplitOffExtension(name);
    if (name.IsEmpty()) return CString();
    // The character right after the folder part, so the result keeps the kind of separator the
    // path used: "C:\a\b.mp3" has folder "C:\a", separator at index 4, and gives "C:\a\b.wav".
    const char separator = path[folder.GetLength()];
    return folder + CString(separator) + name + ".wav";
}

bool CInstWaveSave::WriteFile(TriggerId id) {
    CConnectorIn* memInput = InputAt(kMemIn);
    const MemData* mem = memInput ? memInput->R2L_GetMem(id) : nullptr;
    if (!mem) return false;
    CConnectorIn* pathInput = InputAt(kPathIn);
    const CString path = pathInput ? pathInput->R2L_GetString(id) : CString();
    const CString target = TargetPath(path);
    if (target.IsEmpty()) return false;
    CreateFolderPath(GetFolderPart(path));
    CConnectorIn* rateInput = InputAt(kRateIn);
    CConnectorIn* formatInput = InputAt(kFormatIn);
    const std::int32_t rate = rateInput ? rateInput->R2L_GetInt(id) : 0;
    const int code = FormatCode(formatInput ? formatInput->R2L_GetString(id) : CString());
    CWaveFileWriter writer;
    if (!writer.Open(target, code, rate, mem->channels)) return false;
    // The writer counts float values, not bytes or frames: 4000 bytes are 1000 values. A length of
    // zero or less counts as 0.
    const unsigned count = mem->byteLength > 0 ? static_cast<unsigned>(mem->byteLength) / 4u : 0u;
    if (!mem->data || !writer.Write(mem->data, count)) return false;
    // The save counts as done only if closing succeeds as well.
    return writer.Close();
}
