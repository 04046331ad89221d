#pragma once
// The names (shown as tooltips) and prompts of the action-list entries, by action code. A prompt
// is the body, then after the first line break the title; unknown codes give empty texts.
#include "platform/mfc/CString.h"

CString GetActionListName(int code);
CString GetActionListPrompt(int code);
// Without a line break the whole prompt is the body and the title is empty.
void SplitPrompt(const CString& prompt, CString& body, CString& title);
