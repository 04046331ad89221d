#pragma once
// The stored form of a built-in module, a "MODULE" resource: u32 length (the bytes from the type
// id on), u16 archive version, then the module record, which starts with its u16 type id 1.
#include <vector>

class CInstCustom;

std::vector<unsigned char> SaveModuleResource(CInstCustom& module);
