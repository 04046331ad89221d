#pragma once
// Creating, reading and copying components by type id through the factory table.
#include <cstdint>
#include <memory>

class CArchive;
class CInst;
class CInstCustom;
class CSynth;

// Null for ids outside 1 to 1199 and ids that name no type. The component is not appended to the
// parent's list; that is the caller's step.
std::unique_ptr<CInst> CreateComponent(int typeId, CSynth* owner, CInstCustom* parent, int x, int y);

// For the reader of module contents: as CreateComponent, but an id that names no type abandons the
// load with "Schematic Load: Type (%d) not found" (a CString), the id printed as a signed number.
std::unique_ptr<CInst> CreateComponentOrThrow(int typeId, CSynth* owner, CInstCustom* parent, int x, int y);

// Reads the 16-bit type id, creates the component at (0, 0) and lets it read the rest of its record.
// Null, with only the two id bytes read, for an id that names no type: a record carries no length,
// so the caller has to give up reading that stream.
std::unique_ptr<CInst> LoadComponent(CArchive& ar, std::uint16_t version, CSynth* owner, CInstCustom* parent);

// A copy through a memory archive, under the type id of the component's symbol, owned by the
// parent's engine. It has no links; appending it to the parent's list is the caller's step.
std::unique_ptr<CInst> CloneComponent(CInst* component, CInstCustom* parent);

// A free-standing prototype, only for types whose symbol lets the toolbox create one.
std::unique_ptr<CInst> CreateComponentForToolbox(std::int16_t typeId);
