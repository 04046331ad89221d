#pragma once
// What the OWL component needs of the device maker's bridge object: "init" and "available"
// answer an int (1 for yes), "query" the current data as text; each call can fail. The maker's
// bridge is a managed assembly with no Linux form and no runtime host here, so the production
// source never obtains one; tests give a scripted source.
#include <memory>
#include <string>

class IOwlBridge {
public:
    virtual ~IOwlBridge() = default;
    // False when the call failed.
    virtual bool Init(int& result) = 0;
    virtual bool Available(int& result) = 0;
    virtual bool Query(std::string& text) = 0;
};

class IOwlBridgeSource {
public:
    virtual ~IOwlBridgeSource() = default;
    // The maker's libraries, with the loader's message once (production: LoadOwlDlls).
    virtual bool LoadLibraries() = 0;
    // A new bridge object; null when none can be made.
    virtual std::unique_ptr<IOwlBridge> Obtain() = 0;
};

// LoadOwlDlls, and no bridge.
IOwlBridgeSource& GetOwlBridgeSource();
