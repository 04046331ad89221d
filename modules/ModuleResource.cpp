/*
 * Saves a module through an archive into memory and returns the bytes, with the length at the
 * front filled in once the total size is known.
 */
#include "modules/ModuleResource.h"

#include <cstring>

#include "core/ProcessGlobals.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

std::vector<unsigned char> SaveModuleResource(CInstCustom& module) {
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar << static_cast<DWORD>(0) << static_cast<WORD>(SchematicFormatVersion());
        module.Save(ar);
        ar.Close();
    }
    std::vector<unsigned char> bytes(file.GetData(), file.GetData() + file.GetLength());
    // The 6 bytes are the DWORD length and the WORD version: 100 bytes in all store 94.
    const auto length = static_cast<DWORD>(bytes.size() - 6);
    std::memcpy(bytes.data(), &length, sizeof length);
    return bytes;
}
