#pragma once
// A point array as a puller receives it: the x and y values of count points, in two lists that
// belong to the component that answered and stay valid until its next pull.
#include <cstdint>

struct PointArrayValue {
    std::int32_t count = 0;
    const float* x = nullptr;
    const float* y = nullptr;
};
