#pragma once
// The play-state change a play-state component's output 1 delivers: 2 playing, 0 stopped. It goes
// through the output's links as a plain event, so no receiver mistakes it for a Ruby value.
// PENDING(Ruby bridge): the bridge's value event takes its place.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventPlayState : public CTimedEventBase {
public:
    using CTimedEventBase::CTimedEventBase;

    std::int32_t value = 0;
};
