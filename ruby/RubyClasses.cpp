#include "catalogue/FamilyClassTables.h"
#include "core/MakeComponent.h"
#include "ruby/CInstRubyEdit.h"

namespace {

// The Ruby bridge's components.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstRubyEdit", &MakeComponent<CInstRubyEdit>, 25091, 25094},
};

}  // namespace

std::span<const ComponentClassFactory> RubyClasses() { return kClasses; }
