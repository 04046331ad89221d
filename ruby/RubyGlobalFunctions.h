#pragma once
// What the start-up gives every script before any class: the load path with the application's
// and the library's Ruby folders, the global functions of Kernel (alert, showCursor, messageBox,
// playSound, extractGoalData, schematicLocation) and the evaluated invertedColours and exec.
#include <cstdint>

#include "platform/mfc/CString.h"

class RubyInterpreterHost;

// Interpreter thread: the start-up rows of the definitions.
void DefineLoadPath(RubyInterpreterHost& host);
void DefineGlobalFunctions(RubyInterpreterHost& host);

// A folder as the scripts see it: '\' made '/', nothing else changed.
CString RubyFolderText(const CString& folder);
// The message-box style a style text names, by words anywhere in it, in any case: the buttons,
// an icon and a default button.
std::uint32_t MessageBoxStyleOfText(const CString& style);
// A goal text "name,1,seconds" or "name,0": false for an empty text or one without a comma.
bool ParseGoalText(const CString& text, CString& key, std::int32_t& value);
