#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/PlaceholderComponents.h"
#include "core/MakeComponent.h"

#include <vector>

namespace {

// A class joins its family's table when it is written; its ids are in the id -> class list
// already. The numbers are the string resources of its caption and description.
constexpr ComponentClassFactory kCatalogueClasses[] = {
    {"CInstGaussianBlur", &MakeComponent<CInstGaussianBlur>, 22169, 22168},
    {"CInstHaarFace", &MakeComponent<CInstHaarFace>, 22403, 22402},
    {"CInstCamShift", &MakeComponent<CInstCamShift>, 20630, 20629},
    {"CInstColorDetect", &MakeComponent<CInstColorDetect>, 20925, 20924},
    {"CInstMotionDetect", &MakeComponent<CInstMotionDetect>, 23523, 23522},
    {"CInstVideoSave", &MakeComponent<CInstVideoSave>, 25884, 25883},
    {"CInstVideoDelay", &MakeComponent<CInstVideoDelay>, 25874, 25873},
    {"CInstVlcAudioStreamIn", &MakeComponent<CInstVlcAudioStreamIn>, 26400, 26401},
    {"CInstWebCam", &MakeComponent<CInstWebCam>, 20652, 20651},
    {"CInstImShow", &MakeComponent<CInstImShow>, 22580, 22579},
    {"CInstCannyEdge", &MakeComponent<CInstCannyEdge>, 20440, 20439},
    {"CInstVlcVideoStreamIn", &MakeComponent<CInstVlcVideoStreamIn>, 25901, 25900},
};

std::span<const ComponentClassFactory> CatalogueClasses() { return kCatalogueClasses; }

std::vector<std::span<const ComponentClassFactory>>& AddedTables() {
    static std::vector<std::span<const ComponentClassFactory>> tables;
    return tables;
}

}  // namespace

void AddComponentClassTable(std::span<const ComponentClassFactory> table) { AddedTables().push_back(table); }

std::span<const ComponentClassFactory> ComponentClassFactories() {
    // Joined once, under the guard of a function-local static: the first request may come from any thread.
    static const std::vector<ComponentClassFactory> classes = [] {
        std::vector<ComponentClassFactory> joined;
        for (auto table : {CatalogueClasses(), CoreClasses()}) joined.insert(joined.end(), table.begin(), table.end());
        for (auto table : AddedTables()) joined.insert(joined.end(), table.begin(), table.end());
        return joined;
    }();
    return classes;
}
