// Which wireless inputs a wireless output serves, and the re-matching after edits. A module's
// switched-on automatic panels take part: their outputs count as the module's own, and the front
// panel's input is the module's entry point. The walk enters the property-panel modules of the
// components whose panels are open.
#include <algorithm>
#include <deque>

#include "core/FamilyServices.h"
#include "core/IModule.h"
#include "core/ModuleNesting.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "modules/CModuleFrontPanel.h"
#include "modules/CModulePropertiesPanel.h"
#include "modules/WirelessMatching.h"

namespace {

// Each recursive walk has a depth counter of its own per thread, so the nesting of one does not
// count against another. A walk that is too deep returns quietly and leaves the deeper modules
// untouched.
thread_local int t_matchDepth = 0;
thread_local int t_collectDepth = 0;
thread_local int t_rematchDepth = 0;

CInstWirelessOut* AsWirelessOut(CInst* component) {
    return component && component->IsWirelessOut() ? dynamic_cast<CInstWirelessOut*>(component) : nullptr;
}

CInstWirelessIn* AsWirelessIn(CInst* component) {
    return component && component->IsWirelessIn() ? dynamic_cast<CInstWirelessIn*>(component) : nullptr;
}

CInstCustom* AsModule(CInst* component) {
    return component && component->IsModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

// The property-panel module of a component whose panel is open; null when none is loaded.
CInstCustom* OpenPropertyPanel(CInst& component) {
    if (!component.HasPropertiesPanel()) return nullptr;
    CModulePropertiesLink* link = component.GetPropertiesLink();
    return link ? PropertiesLinkPanelModule(*link) : nullptr;
}

// A wireless output of the given kind directly in the module with the output's key.
bool HoldsOutputWithKey(CInstCustom& module, const CInstWirelessOut& output, bool outward) {
    for (const auto& component : module.GetContents().GetComponents()) {
        const CInstWirelessOut* other = AsWirelessOut(component.get());
        if (other && other->IsOutward() == outward && SameWirelessKey(output, other)) return true;
    }
    return false;
}

// The outputs of the module's switched-on automatic panels, front panel first.
std::vector<CInstWirelessOut*> EnabledAutoOutputs(const CInstCustom& module) {
    std::vector<CInstWirelessOut*> outputs;
    if (CModuleFrontPanel* front = module.EnabledAutoFrontPanel()) outputs.push_back(front->GetWirelessOut());
    if (CModulePropertiesPanel* properties = module.EnabledAutoPropertiesPanel())
        outputs.push_back(properties->GetWirelessOut());
    return outputs;
}

// Null while the module's automatic front panel is off; callers test for it.
CInstWirelessIn* EnabledAutoInput(const CInstCustom& module) {
    CModuleFrontPanel* front = module.EnabledAutoFrontPanel();
    return front ? front->GetWirelessIn() : nullptr;
}

bool AutoOutputsHaveKey(const CInstCustom& module, const CInstWirelessOut& output) {
    for (const CInstWirelessOut* own : EnabledAutoOutputs(module))
        if (SameWirelessKey(output, own)) return true;
    return false;
}

// Looks exactly one level down, at outputs standing directly in the child modules.
bool ChildHoldsOutwardOutputWithKey(CInstCustom& module, const CInstWirelessOut& output) {
    for (const auto& component : module.GetContents().GetComponents())
        if (CInstCustom* child = AsModule(component.get()); child && HoldsOutputWithKey(*child, output, true))
            return true;
    return false;
}

// An output taken by a search goes to the front, so each level's outputs end in component order.
bool Takes(const CInstWirelessOut& candidate, const CInstWirelessOut* like, ConnectorTypeId type, const CString& label) {
    // A negative type switches the second test off, leaving only the comparison with the key of
    // `like`.
    return SameWirelessKey(candidate, like) || (type >= 0 && MatchWireless(candidate, type, label));
}

// Gathers the inputs without a source from the module and the modules nested in it, last component
// first; a module's own entry input follows its contents.
void CollectUnservedInputs(CInstCustom& module, std::vector<CInstWirelessIn*>& inputs) {
    const ModuleNestingScope level(t_collectDepth);
    if (level.TooDeep()) return;
    const auto& components = module.GetContents().GetComponents();
    for (std::size_t i = components.size(); i-- > 0;) {
        CInst* component = components[i].get();
        if (CInstWirelessIn* input = AsWirelessIn(component)) {
            if (input->GetSources().empty()) inputs.push_back(input);
        } else if (CInstCustom* child = AsModule(component)) {
            CollectUnservedInputs(*child, inputs);
        }
    }
    if (CInstWirelessIn* own = EnabledAutoInput(module); own && own->GetSources().empty()) inputs.push_back(own);
}

void RematchEach(const std::vector<CInstWirelessOut*>& outputs) {
    for (CInstWirelessOut* output : outputs) output->RematchWireless();
}

}  // namespace

// Walks down from `module` and offers the output to the inputs it may serve. In the output's home
// the inputs beside it are passed over and only child modules and open property panels are
// entered. Further down, a module's direct inputs are offered, while outputs with the same key
// decide how much deeper the walk goes.
void ConnectWirelessOutInModule(CInstCustom& module, CInstWirelessOut& output) {
    const ModuleNestingScope level(t_matchDepth);
    if (level.TooDeep()) return;
    CInstCustom* parent = output.GetParent();
    bool atHome = &module == parent;
    if (output.IsOutward()) {
        // An outward output serves nothing inside its own module.
        if (atHome) return;
        // The home of an outward output is one level up: for an output in C, with C inside B, the
        // call for C returns above and B counts as home.
        atHome = parent && &module == parent->GetParent();
    }
    bool descend = true;
    bool descendAll = true;
    if (!atHome) {
        // A module holding an output with the same key is served here, but the levels below are
        // that output's.
        descend = !HoldsOutputWithKey(module, output, false) && !AutoOutputsHaveKey(module, output);
        // An entry input that takes the output ends the descent, but the inputs directly in this
        // module are still offered below.
        if (CInstWirelessIn* entry = EnabledAutoInput(module); entry && output.AddServedInputIfMatch(entry))
            descend = false;
        // Three outcomes: with descendAll the walk enters all children and open panels; with
        // descend alone it enters only the children holding an outward output with this key; with
        // neither it stays at this level.
        descendAll = descend && !ChildHoldsOutwardOutputWithKey(module, output);
    }
    const auto& components = module.GetContents().GetComponents();
    for (std::size_t i = 0; i < components.size(); ++i) {
        CInst* component = components[i].get();
        if (!component) continue;
        if (!atHome) {
            if (CInstWirelessIn* input = AsWirelessIn(component)) {
                output.AddServedInputIfMatch(input);
                continue;
            }
        }
        CInstCustom* child = AsModule(component);
        if (!child) {
            if (descendAll)
                if (CInstCustom* panel = OpenPropertyPanel(*component)) ConnectWirelessOutInModule(*panel, output);
            continue;
        }
        if (descendAll || (descend && HoldsOutputWithKey(*child, output, true))) ConnectWirelessOutInModule(*child, output);
    }
}

// Climbs from `start` and stops after the first level with a hit, so the nearest outputs win and
// those further out are not listed. The results are appended; what `list` held before stays in
// front.
void FindWirelessSources(CInstCustom* start, const CInstWirelessOut* like, std::vector<CInstWirelessOut*>& list,
                         ConnectorTypeId type, const CString& label) {
    std::deque<CInstWirelessOut*> found;
    int levels = 0;
    for (CInstCustom* level = start; level && found.empty() && levels <= kMaxModuleNesting;
         level = level->GetParent(), ++levels) {
        const auto& components = level->GetContents().GetComponents();
        // Walking backwards and pushing to the front restores component order: matches A, B, C are
        // met as C, B, A and end as A, B, C.
        for (std::size_t i = components.size(); i-- > 0;) {
            CInst* component = components[i].get();
            if (CInstWirelessOut* output = AsWirelessOut(component)) {
                if (!output->IsOutward() && Takes(*output, like, type, label)) found.push_front(output);
            } else if (CInstCustom* child = AsModule(component)) {
                // Outward outputs of a child module serve at this level, beside the child, so they
                // are searched here and the child's other outputs are not.
                const auto& inner = child->GetContents().GetComponents();
                for (std::size_t j = inner.size(); j-- > 0;) {
                    CInstWirelessOut* output = AsWirelessOut(inner[j].get());
                    if (output && output->IsOutward() && Takes(*output, like, type, label)) found.push_front(output);
                }
            }
        }
        for (CInstWirelessOut* own : EnabledAutoOutputs(*level)) {
            if (SameWirelessKey(*own, like)) found.push_front(own);
            if (type >= 0 && MatchWireless(*own, type, label)) found.push_front(own);
        }
    }
    list.insert(list.end(), found.begin(), found.end());
}

// Unlike FindWirelessSources this does not stop at the first hit, because the output serving the
// input now and the one matching it after the edit can stand at different levels. Outer levels end
// up in front of inner ones.
void FindWirelessSourcesAllLevels(CInstCustom* start, const CInstWirelessIn& input,
                                  std::vector<CInstWirelessOut*>& list, ConnectorTypeId type, const CString& label) {
    std::deque<CInstWirelessOut*> found;
    int levels = 0;
    for (CInstCustom* level = start; level && levels <= kMaxModuleNesting; level = level->GetParent(), ++levels) {
        const auto& components = level->GetContents().GetComponents();
        for (std::size_t i = components.size(); i-- > 0;) {
            CInst* component = components[i].get();
            if (CInstWirelessOut* output = AsWirelessOut(component)) {
                if (!output->IsOutward() && (input.IsServedBy(*output) || MatchWireless(*output, type, label)))
                    found.push_front(output);
            } else if (CInstCustom* child = AsModule(component)) {
                const auto& inner = child->GetContents().GetComponents();
                for (std::size_t j = inner.size(); j-- > 0;) {
                    CInstWirelessOut* output = AsWirelessOut(inner[j].get());
                    if (output && output->IsOutward() &&
                        (input.IsServedBy(*output) || (type >= 0 && MatchWireless(*output, type, label))))
                        found.push_front(output);
                }
            }
        }
        for (CInstWirelessOut* own : EnabledAutoOutputs(*level)) {
            if (input.IsServedBy(*own)) found.push_front(own);
            if (MatchWireless(*own, type, label)) found.push_front(own);
        }
    }
    list.insert(list.end(), found.begin(), found.end());
}

// To be called on the module the component stands in, since the searches climb from there. The
// previous type and label also bring in outputs that matched before the edit, so both old and new
// partners are matched again.
void CInstCustom::UpdateWirelessAround(CInst* component, ConnectorTypeId previousType, const CString& previousLabel) {
    if (CInstWirelessOut* output = AsWirelessOut(component)) {
        CInstCustom* start = m_parent;
        // The search for competing outputs starts one level above the output's home: at this
        // module's parent, or one higher for an outward output, whose home is already that parent.
        if (start && output->IsOutward()) start = start->GetParent();
        if (start) {
            std::vector<CInstWirelessOut*> list;
            FindWirelessSources(start, output, list, previousType, previousLabel);
            RematchEach(list);
        }
        // The edited output itself comes last, and is matched even when there is no level above to
        // search.
        output->RematchWireless();
        return;
    }
    if (CInstWirelessIn* input = AsWirelessIn(component)) {
        if (!m_parent) return;
        std::vector<CInstWirelessOut*> list;
        FindWirelessSourcesAllLevels(m_parent, *input, list, previousType, previousLabel);
        // A copy, because RemoveSource may change the input's own list during the loop.
        const std::vector<CInstWirelessOut*> sources = input->GetSources();
        // A source the search did not find no longer fits or reaches the input, so it is dropped
        // before the others are matched again.
        for (CInstWirelessOut* source : sources)
            if (std::find(list.begin(), list.end(), source) == list.end()) input->RemoveSource(source);
        RematchEach(list);
        return;
    }
    CInstCustom* module = AsModule(component);
    if (!module) return;
    // A module that was put in or changed can hold inputs still waiting for a source. They are
    // collected before any matching starts, and for each the search begins at this module, the
    // level around the changed one.
    std::vector<CInstWirelessIn*> unserved;
    CollectUnservedInputs(*module, unserved);
    for (CInstWirelessIn* input : unserved) {
        std::vector<CInstWirelessOut*> list;
        FindWirelessSourcesAllLevels(this, *input, list, 0, CString());
        RematchEach(list);
    }
    // Its outward outputs now serve beside it; they are updated from the module they stand in.
    for (const auto& inner : module->GetContents().GetComponents())
        if (CInstWirelessOut* output = AsWirelessOut(inner.get()); output && output->IsOutward())
            module->UpdateWirelessAround(output, 0, CString());
}

// Matches the outputs of this module and the modules nested in it, in component order, with a
// child's outputs handled where the child stands.
void CInstCustom::RematchAllWireless() {
    const ModuleNestingScope level(t_rematchDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_contents->GetComponents()) {
        if (CInstWirelessOut* output = AsWirelessOut(component.get()))
            output->RematchWireless();
        else if (CInstCustom* child = AsModule(component.get()))
            child->RematchAllWireless();
    }
    // The automatic panels' outputs are not among the components walked above, so they need a pass
    // of their own.
    for (CInstWirelessOut* own : EnabledAutoOutputs(*this)) own->RematchWireless();
}
