#pragma once
// Opens a document or a web address in the desktop's default application (xdg-open, looked up on
// PATH), without waiting. A text beginning with '-' is refused: the opener would read it as one of
// its options. False when nothing was started; the reason goes to the debug output under the
// caller's name.
#include "platform/mfc/CString.h"

bool OpenWithDefaultApplication(const CString& target, const char* caller);
