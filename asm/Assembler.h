#pragma once
// Assembler text to machine code. Every assembly has parse state of its own (an assembler taken
// from a pool for its length), so any number of threads may assemble at once.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "asm/CompiledCodeUnit.h"
#include "platform/mfc/CString.h"

// A new unit for the text, never null. A text that does not parse, or that jumps to a label not
// defined in the jump's own stage, gives an empty unit marked failed and writes
// "ASM Code Error near: ..." to the debug output.
std::unique_ptr<CompiledCodeUnit> Assemble(const CString& text, std::int32_t targetMode);

// True when the whole text matches the grammar; otherwise writes the error message with the rest
// of the text from the statement that did not match. Outside Assemble it parses into a scratch
// unit of target mode 2.
bool ParseAsmText(const CString& text);

// The process-wide target mode records are saved for: 2 (x86-64, every assembly at run time), or 1
// while an export for a 32-bit target writes its schematic.
std::int32_t GetAsmTargetMode();
void SetAsmTargetMode(std::int32_t mode);
