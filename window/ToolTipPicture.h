#pragma once
// The look of a tooltip: its text on a pale ground in a thin frame, lines broken at "\n" and
// wrapped at a readable width. Both back ends show this picture.
#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"

// Null for an empty text.
std::unique_ptr<Gdiplus::Bitmap> MakeToolTipPicture(const CString& text);
