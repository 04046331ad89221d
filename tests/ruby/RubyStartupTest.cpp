#include "ruby/RubyStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Later definitions build on earlier ones (RubyEdit's Ruby source on the global functions, the
// brushes on Pen, View on the drawing classes), so the order is part of the start-up.
TEST(RubyStartupDefinitions, RunInTheirFixedOrderAndTheBuiltOnesAreDefined) {
    const std::vector<std::string> expected = {
        "start-up script", "global functions", "RubyEdit", "RubyEditConnector", "CustomModule", "LineFormat",
        "Color", "Font", "StringFormat", "CustomLineCap", "Pen", "Brush", "LinearGradientBrush",
        "PathGradientBrush", "TextureBrush", "HatchBrush", "GraphicsPath", "BitmapData", "Bitmap", "View", "Midi",
        "Frame", "Registry", "DropListItems"};
    std::size_t count = 0;
    const RubyDefinition* definitions = RubyDefinitions(count);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) names.emplace_back(definitions[i].what);
    EXPECT_EQ(names, expected);
    for (std::size_t i = 0; i < count; ++i) {
        for (const char* built : {"start-up script", "global functions", "Frame", "Registry", "DropListItems"}) {
            if (names[i] == built) {
                EXPECT_NE(definitions[i].define, nullptr) << built;
            }
        }
    }
}

}  // namespace
