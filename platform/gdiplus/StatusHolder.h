#pragma once
// The last-status field every drawing object carries: a failing call leaves its status here and
// returns it; GetLastStatus hands it out once and resets it to Ok. Nothing in the layer throws.
#include "platform/gdiplus/GdiplusEnums.h"

namespace Gdiplus {

class StatusHolder {
public:
    Status GetLastStatus() const {
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

protected:
    Status SetStatus(Status s) const {
        if (s != Ok) m_lastStatus = s;
        return s;
    }

private:
    mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
