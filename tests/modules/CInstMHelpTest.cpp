/*
 * Checks how a help component turns the strings linked to its input into its module's help text.
 * Each table row builds a fresh module, links scripted string sources in order and compares the
 * text read back through the module; a second test checks that the lookup does not descend into
 * sub-modules.
 */
#include "modules/CInstMHelp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "modules/CInstCustom.h"
#include "support/ModulePorts.h"

namespace {

struct HelpCase {
    const char* name;
    std::vector<std::string> sources;  // in link order
    std::string expected;
};

// C++ halves the backslashes: the third source holds a, two backslashes, n and b. The second
// backslash pairs with the n to make the line break, and the first one stays.
const HelpCase kHelpCases[] = {
    {"backslash-n makes a line break", {"First\\nSecond"}, "First\nSecond"},
    {"two sources join in link order", {"One ", "Two"}, "One Two"},
    {"a backslash before backslash-n stays", {"a\\\\nb"}, "a\\\nb"},
    {"nothing linked", {}, ""},
};

TEST(CInstMHelp, TheModuleShowsTheTextOfItsHelpComponent) {
    for (const HelpCase& c : kHelpCases) {
        SCOPED_TRACE(c.name);
        PortedModuleFixture f;
        auto* help = dynamic_cast<CInstMHelp*>(
            f.module->GetContents().AddComponent(CreateComponent(CInstMHelp::kTypeId, &f.synth, f.module, 4, 4)));
        ASSERT_NE(help, nullptr);
        ASSERT_EQ(help->GetInputCount(), 1u);
        auto* input = static_cast<CConnectorIn*>(help->GetInputConnector(0));
        for (const std::string& text : c.sources) {
            ScriptedComponent* source = f.Inner();
            source->AddOutput(1);
            source->stringValue = text.c_str();
            ConnectAndNotify(*f.module, source->Out(0), *input);
        }
        EXPECT_EQ(f.module->FindHelpComponent(), help);
        EXPECT_EQ(std::string(f.module->GetHelpText().View()), c.expected);
    }
}

TEST(CInstMHelp, AModuleWithoutOneHasNoHelpAndASubModulesHelpIsNotItsOwn) {
    PortedModuleFixture f;
    EXPECT_EQ(f.root->FindHelpComponent(), nullptr);
    EXPECT_EQ(std::string(f.root->GetHelpText().View()), "");
    // The component goes into the inner module, so a search from the root must still find nothing.
    f.module->GetContents().AddComponent(CreateComponent(CInstMHelp::kTypeId, &f.synth, f.module, 4, 4));
    EXPECT_EQ(f.root->FindHelpComponent(), nullptr);
}

}  // namespace
