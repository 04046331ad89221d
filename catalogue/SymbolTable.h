#pragma once
// The symbol of every component type, and the connectors a component gets from its symbol.
#include <memory>
#include <vector>

class CConnectorIn;
class CConnectorOut;
class CInst;
class CPrimitiveSymbol;

// Null for ids outside 1 to 1199 and for ids without a symbol.
CPrimitiveSymbol* GetSymbol(int typeId);

// One connector per entry, appended in entry order; positions are truncated to whole grid units.
void CreateInputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                            std::vector<std::unique_ptr<CConnectorIn>>& connectors);
void CreateOutputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                             std::vector<std::unique_ptr<CConnectorOut>>& connectors);
