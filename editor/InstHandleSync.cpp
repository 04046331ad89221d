#include <vector>

#include "core/IComponentEngine.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"

namespace {

CInstCustom* ModuleOf(CInst* component) {
    return component && component->IsEnterableModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

bool IsSyncedModule(CInstCustom* module) {
    if (!module || module->GetSyncId() <= 0) return false;
    IComponentEngine* synth = module->GetEngine();
    return synth && module->IsSyncedWith(synth->GetRootModule());
}

}  // namespace

InstHandle InstHandle::FindSyncedAncestor() const {
    int depth = 0;
    for (CInst* node = m_component; node && depth < 1000; node = node->GetParent(), ++depth)
        if (IsSyncedModule(ModuleOf(node))) return InstHandle(node);
    return InstHandle(nullptr);
}

bool InstHandle::IsSyncedWith(const InstHandle& other) const {
    CInstCustom* a = ModuleOf(m_component);
    CInstCustom* b = ModuleOf(other.m_component);
    return a && b && a != b && a->GetSyncId() > 0 && a->GetSyncId() == b->GetSyncId();
}

InstHandle InstHandle::MapToCopy(const InstHandle& source, const InstHandle& copy) const {
    CInstCustom* target = ModuleOf(copy.m_component);
    if (!m_component || !source.m_component || !target) return InstHandle(nullptr);
    std::vector<int> path;
    CInst* node = m_component;
    while (node && node != source.m_component) {
        if (path.size() >= 1000) return InstHandle(nullptr);
        path.push_back(node->GetIndex());
        node = node->GetParent();
    }
    if (!node) return InstHandle(nullptr);
    CInst* mapped = target;
    for (auto index = path.rbegin(); index != path.rend(); ++index) {
        CInstCustom* module = ModuleOf(mapped);
        if (!module || *index < 0 || *index >= module->GetContents().GetComponentCount()) return InstHandle(nullptr);
        mapped = module->GetContents().GetComponents()[std::size_t(*index)].get();
    }
    if (!mapped || mapped->GetTypeId() != m_component->GetTypeId()) return InstHandle(nullptr);
    return InstHandle(mapped);
}

void InstHandle::SuspendSync() const {
    if (CInstCustom* module = ModuleOf(m_component)) module->SetDragging(true);
}

void InstHandle::ResumeSync() const {
    if (CInstCustom* module = ModuleOf(m_component)) module->SetDragging(false);
}

bool InstHandle::HitResizeCorner(Gdiplus::PointF p, float zoom) const {
    if (!IsResizable()) return false;
    const Gdiplus::RectF body = GetBodyRectScaled(zoom);
    // The grip drawn by the selection overlay: the last 5/3 units of the body each way.
    const float grip = 5 * zoom / 3;
    return p.X >= body.GetRight() - grip && p.X <= body.GetRight() && p.Y >= body.GetBottom() - grip &&
           p.Y <= body.GetBottom();
}

bool InstHandle::HitPropertiesButton(Gdiplus::PointF p, float zoom) const {
    if (!IsEditingEnvironment() || !IsEnterableModule() || !HasPropertiesGui()) return false;
    const Gdiplus::RectF body = GetBodyRectScaled(zoom);
    const Gdiplus::RectF button(body.GetRight() - 2.7f * zoom, body.GetBottom() - 1.7f * zoom, 1.4f * zoom, 1.4f * zoom);
    return button.Contains(p);
}
