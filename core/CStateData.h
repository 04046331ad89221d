#pragma once
// The base of every snapshot an undo record keeps of a component's editable state.
#include <memory>

class CStateData {
public:
    CStateData() = default;
    CStateData(const CStateData&) = default;
    CStateData& operator=(const CStateData&) = default;
    virtual ~CStateData() = default;
    virtual std::unique_ptr<CStateData> Clone() const = 0;
};
