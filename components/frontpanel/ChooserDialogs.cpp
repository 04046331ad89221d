/*
 * Prepares what a chooser dialog is opened with and carries its result back into the component.
 * The filter text becomes description and pattern pairs, and DefaultExtensionOfFilter depends on
 * that strict alternation. Once the dialog has closed, FinishPathChoice applies the choice through
 * ApplyDialogChoice, fires one output and repaints.
 */
#include "components/frontpanel/ChooserDialogs.h"

#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "core/CStateData.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/StringUtils.h"

namespace {

bool StartsWith(const CString& text, const char* prefix) { return text.View().starts_with(prefix); }

std::vector<CString> SplitParts(const CString& text) {
    std::vector<CString> parts;
    SplitString(text, parts, "|", false, false);
    return parts;
}

}  // namespace

CString NormaliseFileFilter(const CString& text) {
    const std::vector<CString> parts = SplitParts(text);
    CString built;
    // Each turn uses up one part when it is a pattern itself, else two. "*.wav|Sounds|aif" gives
    // "*.wav|*.wav|" and then "Sounds|*.aif|".
    for (std::size_t i = 0; i < parts.size();) {
        CString part = parts[i++];
        part.Trim();
        if (StartsWith(part, ".")) part = "*" + part;
        if (StartsWith(part, "*.")) {
            built += part + "|" + part + "|";
            continue;
        }
        CString pattern = i < parts.size() ? parts[i++] : CString();
        pattern.Trim();
        if (pattern.IsEmpty()) return built;
        if (StartsWith(pattern, ".")) pattern = "*" + pattern;
        // "wav" becomes "*.wav", and a lone "*" becomes "*.*".
        if (!StartsWith(pattern, "*.")) pattern = "*." + pattern;
        built += part + "|" + pattern + "|";
    }
    return built;
}

CString DefaultExtensionOfFilter(const CString& filter) {
    const std::vector<CString> parts = SplitParts(filter);
    // Patterns sit at the odd positions, so the descriptions are never looked at.
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        CString pattern = parts[i];
        if (!StartsWith(pattern, "*.") || StartsWith(pattern, "*.*")) continue;
        if (const int semicolon = pattern.Find(';'); semicolon >= 0) pattern = pattern.Left(semicolon);
        pattern.TrimLeft();
        // More than two characters means that something follows the "*.".
        if (pattern.GetLength() > 2) return pattern.Mid(2);
    }
    return CString();
}

CString TrimExtensionLead(const CString& extension) {
    CString trimmed = extension;
    // Strips any leading run of these characters, in any order; later dots stay, so "*.tar.gz"
    // gives "tar.gz".
    trimmed.TrimLeft("|.*?");
    return trimmed;
}

bool PullLinkedString(CConnectorIn* input, TriggerId id, CString& text) {
    if (!input || input->GetLinks().empty()) return false;
    text = input->R2L_GetString(id);
    return true;
}

CString ResolveInitialFolder(CInst& component, CConnectorIn* input, TriggerId id) {
    CString text;
    const bool linked = PullLinkedString(input, id, text);
    IComponentEngine* synth = component.GetEngine();
    if (!synth) return text;
    const CString schematicFolder = synth->Session().GetSchematicFolder();
    CParsePath path(text, true);
    if (path.IsRelative()) path.SetPath(path.MakeAbsolute(schematicFolder), true);
    // Only a linked input falls back to the schematic folder here; an unlinked one keeps what the
    // step above left.
    if (linked && path.GetFolder().IsEmpty()) path.SetPath(schematicFolder, true);
    return path.GetPath();
}

HWND DialogOwner(CInst& component) {
    IComponentEngine* synth = component.GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    return window ? window->GetWindowHandle() : nullptr;
}

void ApplyDialogChoice(CInst& component, CStateData& chosen) {
    // The snapshot must be taken before SetStateData, or undo would bring back the choice itself.
    // Without a schematic window the unique_ptr frees it; otherwise release() hands it to
    // PushUndoState.
    std::unique_ptr<CStateData> before(component.GetStateData());
    component.SetStateData(&chosen);
    IComponentEngine* synth = component.GetEngine();
    if (synth && synth->Window().GetSchematicWindow()) component.PushUndoState(before.release());
}

void FinishPathChoice(CInst& component, CStateData* chosen, CConnectorOut* done, CConnectorOut* cancelled) {
    if (chosen) ApplyDialogChoice(component, *chosen);
    // The output fires after the state is set, so whatever the trigger sets off finds the new
    // choice in place.
    if (CConnectorOut* output = chosen ? done : cancelled) output->Send(component.NextTriggerId());
    RedrawSchematicWindow(component);
}

void RedrawSchematicWindow(CInst& component) {
    if (IComponentEngine* synth = component.GetEngine()) synth->Window().InvalidateComponent(nullptr);
}
