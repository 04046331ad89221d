/*
 * Connects a source output to a target input and can undo and redo that with the very same link
 * object. The constructor records the types of both ends and, for some targets, their state; Apply
 * connects and records the types afterwards, Revert moves the link into m_held, and Reapply puts
 * it back from there. The before and after types then feed the wireless rematching.
 */
#include "editor/actions/CActionCreateNewLink.h"

#include "editor/LinkHandle.h"
#include "editor/actions/ActionHandles.h"

namespace {

// Edit boxes and the code editor: what a link into them changes is their text.
bool KeepsStateForLinks(std::int16_t type) { return type == 11 || type == 29 || type == 88 || type == 236 || type == 406; }

}  // namespace

CActionCreateNewLink::CActionCreateNewLink(CSchematicModifier* context, InstHandle source, int sourceConnector,
                                           InstHandle target, int targetInput, bool grouped, bool outputIndex)
    : CAction(context, grouped),
      m_source(source),
      m_target(target),
      m_sourceConnector(sourceConnector),
      m_targetInput(targetInput),
      m_outputIndex(outputIndex) {
    // With an empty end the before types stay 0 and no state is kept.
    if (source.IsEmpty() || target.IsEmpty()) return;
    // The state object GetStateData returns belongs to this action from here on.
    if (KeepsStateForLinks(target.GetTypeId())) m_targetState.reset(target.Get()->GetStateData());
    m_targetBefore = target.GetInputType(targetInput);
    m_sourceBefore = source.GetOutputType(SourceConnectorNumber());
}

int CActionCreateNewLink::SourceConnectorNumber() const {
    // With m_outputIndex set, output 1 of a source with 3 inputs becomes connector 4; otherwise
    // the number already counts the inputs.
    return m_sourceConnector + (m_outputIndex ? m_source.GetInputCount() : 0);
}

void CActionCreateNewLink::ReadAfterTypes() {
    m_targetAfter = m_target.GetInputType(m_targetInput);
    m_sourceAfter = m_source.GetOutputType(SourceConnectorNumber());
}

void CActionCreateNewLink::Apply() {
    m_made = m_source.ConnectLink(SourceConnectorNumber(), m_target, m_targetInput, true) != nullptr;
    ReadAfterTypes();
}

void CActionCreateNewLink::Revert() {
    // The input's last link is another one when nothing was made.
    if (!m_made) return;
    // Taking the last link relies on undo order: whatever was linked to this input later must be
    // out already.
    m_held.TakeOut(m_target.GetLastInputLink(m_targetInput).Get());
    if (m_targetState && m_target.Get()) m_target.Get()->SetStateData(m_targetState.get());
}

void CActionCreateNewLink::Reapply() {
    // Nothing is held when the earlier apply made no link; connecting is then tried again from the
    // start.
    if (m_held.IsOut())
        m_held.PutBack();
    else
        Apply();
}

std::unique_ptr<CAction> CActionCreateNewLink::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mappedSource = actions::MapHandle(m_source, source, copy);
    const InstHandle mappedTarget = actions::MapHandle(m_target, source, copy);
    if (mappedSource.IsEmpty() || mappedTarget.IsEmpty()) return nullptr;
    // The raw connector number travels with m_outputIndex, so the clone adds the copy's own input
    // count, and adds it once.
    return std::make_unique<CActionCreateNewLink>(GetContext(), mappedSource, m_sourceConnector, mappedTarget,
                                                  m_targetInput, IsGrouped(), m_outputIndex);
}

bool CActionCreateNewLink::AffectsStreamCode() const {
    // A connector number that does not exist now has no type to judge, so the stream code counts
    // as affected.
    if (!m_target.IsInputNumber(m_targetInput) || !m_source.IsOutputNumber(SourceConnectorNumber())) return true;
    return actions::IsStreamOrBus(m_target.GetInputType(m_targetInput)) ||
           actions::IsStreamOrBus(m_source.GetOutputType(SourceConnectorNumber()));
}

void CActionCreateNewLink::RefreshAfter(bool, bool, bool) {
    m_source.ResendWirelessInput();
    m_target.ResendWirelessOutput();
}

bool CActionCreateNewLink::RestoreWirelessTypes(bool, bool, bool reverted) {
    if (m_target.IsWireless()) m_target.RematchWirelessType(reverted ? m_targetAfter : m_targetBefore);
    if (m_source.IsWireless()) m_source.RematchWirelessType(reverted ? m_sourceAfter : m_sourceBefore);
    return true;
}
