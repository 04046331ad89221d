#pragma once
// What a component's hit test found under a point: one of its own areas, by a code the component
// chooses, and a text that names it.
#include "platform/mfc/CString.h"

struct HitRecord {
    int area = -1;  // -1 until something was hit
    CString text;
};
