#include "catalogue/FamilyClassTables.h"
#include "core/MakeComponent.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CInstStreamRubyToMono.h"
#include "ruby/CInstStreamToRuby.h"

namespace {

// The Ruby bridge's components, and the stream primitives that carry frames to and from Ruby.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstRubyEdit", &MakeComponent<CInstRubyEdit>, 25091, 25094},
    {"CInstStreamToRuby", &MakeComponent<CInstStreamToRuby>, 0, 0},
    {"CInstStreamRubyToMono", &MakeComponent<CInstStreamRubyToMono>, 0, 0},
};

}  // namespace

std::span<const ComponentClassFactory> RubyClasses() { return kClasses; }
