/*
 * A trigger on the save input pulls the text and the path, checks the path and the free space, and
 * then writes through a temporary file; the output fires when all of that has succeeded. The space
 * check goes through one function pointer shared by the save components of the process.
 */
#include "components/files/CInstTextSave.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"

namespace {

enum Input { kTextIn = 0, kPathIn = 1, kSaveIn = 2 };
enum Output { kSavedOut = 0 };

bool DiskFreeSpace(const CString& folder, std::int32_t& kilobytes) {
    std::int32_t megabytes = 0;
    float gigabytes = 0;
    return GetFreeDiskSpace(folder, kilobytes, megabytes, gigabytes);
}

CInstTextSave::FreeSpaceQuery g_freeSpaceQuery = &DiskFreeSpace;

}  // namespace

CInstTextSave::FreeSpaceQuery CInstTextSave::SetFreeSpaceQuery(FreeSpaceQuery query) {
    const FreeSpaceQuery previous = g_freeSpaceQuery;
    // Null selects DiskFreeSpace here, so Save can call the pointer without testing it.
    g_freeSpaceQuery = query ? query : &DiskFreeSpace;
    return previous;
}

void CInstTextSave::L2R_TriggerId(TriggerId, WORD index) {
    if (index != kSaveIn || !Save()) return;
    if (CConnectorOut* output = OutputAt(kSavedOut)) output->Send(NextTriggerId());
}

bool CInstTextSave::Save() {
    CConnectorIn* textInput = InputAt(kTextIn);
    CConnectorIn* pathInput = InputAt(kPathIn);
    const CString text = textInput ? textInput->R2L_GetString(NextTriggerId()) : CString();
    const CString path = ResolveSchematicPath(GetSynth(), pathInput ? pathInput->R2L_GetString(NextTriggerId()) : CString());
    const CParsePath parsed(path);
    // A drive names no folder here: the file would land below the working folder.
    if (path.IsEmpty() || !parsed.GetDrive().IsEmpty()) return false;
    std::int32_t freeKilobytes = 0;
    // A text of 2500 bytes needs 2500 / 1000 + 1 = 3, so 3 free kilobytes refuse the save and 4
    // allow it. When the query itself fails, the save goes ahead.
    if (g_freeSpaceQuery(parsed.GetFolder(), freeKilobytes) && freeKilobytes <= text.GetLength() / 1000 + 1)
        return false;
    CreateFolderPath(GetFolderPart(path));
    qm::AtomicFileWriter writer(qm::ToNativePath(path));
    if (!writer.IsOpen()) return false;
    // A failed Write skips Commit, so an incomplete text does not take the place of the old file.
    return writer.Write(text.GetString(), static_cast<std::size_t>(text.GetLength())) && writer.Commit();
}
