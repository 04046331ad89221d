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
    // A square of zoom + 1 pixels on the body's bottom-right corner.
    const float right = body.GetRight(), bottom = body.GetBottom();
    return p.X >= right - zoom && p.X < right + 1 && p.Y >= bottom - zoom && p.Y < bottom + 1;
}

bool InstHandle::HitPropertiesButton(Gdiplus::PointF p, float zoom) const {
    if (!IsEditingEnvironment() || !IsEnterableModule() || !HasPropertiesGui()) return false;
    const Gdiplus::RectF body = GetBodyRectScaled(zoom);
    // A square of side 2 zoom whose right edge lies one zoom inside the body's.
    const float right = body.GetRight(), bottom = body.GetBottom();
    return p.X >= right - 3 * zoom && p.X < right - zoom && p.Y >= bottom - 2 * zoom && p.Y < bottom;
}
