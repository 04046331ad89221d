#pragma once
// Interpreter thread. The class Registry: values under a root key and sub key that the script
// chooses, read and written through the engine's registry. Failures give false, nil or the
// default; nothing raises.
#include "ruby/RubyValue.h"

class CRegistryKey;
class CString;

RubyValue DefineRegistryClass();
// Chooses the key's root and sub key from a path ("HKEY_LOCAL_MACHINE\Software\x", or a sub key
// of the current root); false when the path is empty or the sub key cannot be opened (or made,
// with create). A root named alone succeeds when the key accepts it.
bool RegistrySetKey(CRegistryKey& key, const CString& path, bool create);
