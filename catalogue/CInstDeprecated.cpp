/*
 * Refuses a retired component's record by throwing before anything is read from the archive.
 */
#include "catalogue/CInstDeprecated.h"

#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"

void CInstDeprecated::LoadData(CArchive&, std::int16_t) {
    throw CArchiveException(
        CArchiveException::badSchema, CString(),
        FormatString("Schematic Load: Type (%d) is a retired type whose record cannot be read", int(GetTypeId())));
}
