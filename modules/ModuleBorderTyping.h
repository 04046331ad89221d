#pragma once
// How connector types are settled across a module's border: the port flags a type gives, the two
// re-typing passes over a module's ports, and the flag the module record reader raises while it
// runs them, so that types adopted from links outside survive until those links are read.
#include "catalogue/ConnectorTypes.h"
#include "platform/win32/Types.h"

class CInstCustom;

// Raised by the module record reader around its re-typing passes. Per thread, so that two
// engines loading on different threads never see each other's flag.
extern thread_local bool g_moduleLoadRebuild;

class ModuleLoadRebuildScope {
public:
    ModuleLoadRebuildScope() : m_saved(g_moduleLoadRebuild) { g_moduleLoadRebuild = true; }
    ~ModuleLoadRebuildScope() { g_moduleLoadRebuild = m_saved; }
    ModuleLoadRebuildScope(const ModuleLoadRebuildScope&) = delete;
    ModuleLoadRebuildScope& operator=(const ModuleLoadRebuildScope&) = delete;

private:
    bool m_saved;
};

// Holds back the re-typing passes of one module while many links are made at its ports (each
// link would re-type every port again); both passes run once when the scope ends.
class BorderRebuildScope {
public:
    explicit BorderRebuildScope(CInstCustom& module);
    ~BorderRebuildScope();
    BorderRebuildScope(const BorderRebuildScope&) = delete;
    BorderRebuildScope& operator=(const BorderRebuildScope&) = delete;

private:
    CInstCustom& m_module;
    CInstCustom* m_saved;
};

// Stream (39), StreamBoolean (44) and StreamDouble (45).
bool IsPlainStreamType(ConnectorTypeId type);
// The stream family bit of a type (float, boolean or double stream); 0 for other types.
BYTE StreamFamilyFlag(ConnectorTypeId type);
// The flags of a type chosen for a port: 0 for Template, 3, 5 or 9 for the plain stream types,
// else the fixed-type bit.
BYTE ChosenTypeFlags(ConnectorTypeId type);
// The plain stream type of the family the flags name (float first); 0 for none.
ConnectorTypeId FamilyStreamType(BYTE portFlags);

// Each port's module connector and the port's own connector take the type the links on either
// side decide; fixed poly/mono ports announce their type to the far side.
void RebuildModuleInputs(CInstCustom& module);
void RebuildModuleOutputs(CInstCustom& module);
