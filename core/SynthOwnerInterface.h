#pragma once
// The object that created an engine, told when the schematic's modified state changes.
class SynthOwnerInterface {
public:
    virtual ~SynthOwnerInterface() = default;
    virtual void OnModifiedChanged(bool modified) = 0;
};
