#pragma once
// What saves the editor's schematic for recovery after a crash, registered with the schematic
// window; the editing application registers one (app/RecoveryFile.h).
class IRecoverySaveHandler {
public:
    virtual ~IRecoverySaveHandler() = default;
    // True when the recovery copy was written.
    virtual bool Save() = 0;
    // Automatic recovery was switched off.
    virtual void Stop() = 0;
};
