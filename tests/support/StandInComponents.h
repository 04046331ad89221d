#pragma once
// Test stand-ins for the components the module contents treat apart until their classes exist:
// the link from a component to the module of its property panel, Ruby code components handed to
// their own cleanup (kept alive here) and MIDI input selectors told to take the PC keyboard.
#include <memory>
#include <vector>

class CInst;
class CInstCustom;

class CModulePropertiesLink {
public:
    CInstCustom* panel = nullptr;
};

std::vector<std::unique_ptr<CInst>>& StandInRubyCleanups();
std::vector<CInst*>& StandInPcKeyboardSelectors();
