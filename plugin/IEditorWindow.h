#pragma once
// The process makes its editor windows through one factory; until the plug-in installs the
// schematic window's (plugin/PluginWindowing.h) it makes HeadlessEditorWindow.
#include <functional>
#include <memory>

#include "core/IEditorWindow.h"

using EditorWindowFactory = std::function<std::unique_ptr<IEditorWindow>()>;

// Null puts the headless window back.
void SetEditorWindowFactory(EditorWindowFactory factory);
std::unique_ptr<IEditorWindow> MakeEditorWindow();
