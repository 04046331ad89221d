#pragma once
// A proposed or wanted link: the output end (component and connector number) first, the input end
// second. Connector numbers count the inputs first, then the outputs.
#include "editor/InstHandle.h"

struct ConnectorPair {
    ConnectorPair() = default;
    ConnectorPair(InstHandle first, int firstNumber, InstHandle second, int secondNumber)
        : source(first), output(firstNumber), target(second), input(secondNumber) {}

    InstHandle source{nullptr};
    int output = -1;
    InstHandle target{nullptr};
    int input = -1;

    bool operator==(const ConnectorPair& other) const {
        return source == other.source && output == other.output && target == other.target && input == other.input;
    }
    // The attachment points in schematic pixels.
    Gdiplus::PointF GetFirstPoint(float zoom) const { return source.GetConnectorPoint(output, zoom); }
    Gdiplus::PointF GetSecondPoint(float zoom) const { return target.GetConnectorPoint(input, zoom); }
};
