/*
 * Ties the names of the text file components to the functions that make them, in a constant table
 * handed out as a span.
 */
#include "catalogue/FamilyClassTables.h"
#include "components/files/CInstTextLoad.h"
#include "components/files/CInstTextSave.h"
#include "core/MakeComponent.h"

namespace {

// Whole text files.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstTextLoad", &MakeComponent<CInstTextLoad>, 22910, 25747},
    {"CInstTextSave", &MakeComponent<CInstTextSave>, 25151, 25749},
};

}  // namespace

std::span<const ComponentClassFactory> FileClasses() { return kClasses; }
