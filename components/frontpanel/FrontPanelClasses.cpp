#include "catalogue/FamilyClassTables.h"

#include "components/frontpanel/CInstAllEdit.h"
#include "components/frontpanel/CInstAreaToFloat.h"
#include "components/frontpanel/CInstAreaUnion.h"
#include "components/frontpanel/CInstBitmapArray.h"
#include "components/frontpanel/CInstBitmapArray2.h"
#include "components/frontpanel/CInstBitmapCreate.h"
#include "components/frontpanel/CInstBitmapDrawToBitmap.h"
#include "components/frontpanel/CInstBitmapFile.h"
#include "components/frontpanel/CInstBitmapGetAt.h"
#include "components/frontpanel/CInstBitmapResize.h"
#include "components/frontpanel/CInstBitmapSH.h"
#include "components/frontpanel/CInstBitmapSave.h"
#include "components/frontpanel/CInstBitmapSize.h"
#include "components/frontpanel/CInstButtonTrigger.h"
#include "components/frontpanel/CInstColor.h"
#include "components/frontpanel/CInstColorDialog.h"
#include "components/frontpanel/CInstColorMatrix.h"
#include "components/frontpanel/CInstColorMatrixSet.h"
#include "components/frontpanel/CInstColorToHSV.h"
#include "components/frontpanel/CInstColorToInt.h"
#include "components/frontpanel/CInstDrawBitmap.h"
#include "components/frontpanel/CInstDrawBitmapArea.h"
#include "components/frontpanel/CInstDrawBitmapRC.h"
#include "components/frontpanel/CInstDrawClip.h"
#include "components/frontpanel/CInstDrawEllipse.h"
#include "components/frontpanel/CInstDrawFEllipse.h"
#include "components/frontpanel/CInstDrawFRRect.h"
#include "components/frontpanel/CInstDrawGraphDots.h"
#include "components/frontpanel/CInstDrawGraphLines.h"
#include "components/frontpanel/CInstDrawInvalidate.h"
#include "components/frontpanel/CInstDrawInvalidateArea.h"
#include "components/frontpanel/CInstDrawLine.h"
#include "components/frontpanel/CInstDrawLoop.h"
#include "components/frontpanel/CInstDrawPALines.h"
#include "components/frontpanel/CInstDrawRRect.h"
#include "components/frontpanel/CInstDrawRotate.h"
#include "components/frontpanel/CInstDrawScale.h"
#include "components/frontpanel/CInstDrawText.h"
#include "components/frontpanel/CInstFileDialog.h"
#include "components/frontpanel/CInstFillLinearGradRect.h"
#include "components/frontpanel/CInstFillRadialGradRect.h"
#include "components/frontpanel/CInstFloatToArea.h"
#include "components/frontpanel/CInstFolderDialog.h"
#include "components/frontpanel/CInstFont.h"
#include "components/frontpanel/CInstFontAttributes.h"
#include "components/frontpanel/CInstGetPixel.h"
#include "components/frontpanel/CInstGraphToPA.h"
#include "components/frontpanel/CInstGridToPixel.h"
#include "components/frontpanel/CInstGridToPixelArea.h"
#include "components/frontpanel/CInstGuiDropList.h"
#include "components/frontpanel/CInstGuiEdit.h"
#include "components/frontpanel/CInstGuiPopupList.h"
#include "components/frontpanel/CInstHSVToColor.h"
#include "components/frontpanel/CInstIndexSelector.h"
#include "components/frontpanel/CInstIntToColor.h"
#include "components/frontpanel/CInstIsKeyPressed.h"
#include "components/frontpanel/CInstMeasureText.h"
#include "components/frontpanel/CInstMouseArea.h"
#include "components/frontpanel/CInstMouseCapture.h"
#include "components/frontpanel/CInstMouseDrag.h"
#include "components/frontpanel/CInstMouseDragAbs.h"
#include "components/frontpanel/CInstMouseDragAcuX.h"
#include "components/frontpanel/CInstMouseDragAcuXY.h"
#include "components/frontpanel/CInstMouseDragAcuY.h"
#include "components/frontpanel/CInstMouseDropFiles.h"
#include "components/frontpanel/CInstMouseLDoubleClick.h"
#include "components/frontpanel/CInstMouseLDown.h"
#include "components/frontpanel/CInstMouseLUp.h"
#include "components/frontpanel/CInstMouseMove.h"
#include "components/frontpanel/CInstMouseOver.h"
#include "components/frontpanel/CInstMouseRDoubleClick.h"
#include "components/frontpanel/CInstMouseRDown.h"
#include "components/frontpanel/CInstMouseRUp.h"
#include "components/frontpanel/CInstMouseWheel.h"
#include "components/frontpanel/CInstMsgBox.h"
#include "components/frontpanel/CInstMultiLineEdit.h"
#include "components/frontpanel/CInstPen.h"
#include "components/frontpanel/CInstPenAttributes.h"
#include "components/frontpanel/CInstPixelToGrid.h"
#include "components/frontpanel/CInstPixelToGridArea.h"
#include "components/frontpanel/CInstSetPixel.h"
#include "components/frontpanel/CInstShowCursor.h"
#include "components/frontpanel/CInstSmooth.h"
#include "components/frontpanel/CInstStringFormat.h"
#include "components/frontpanel/CInstStringFormatAttributes.h"
#include "components/frontpanel/CInstSvg.h"
#include "components/frontpanel/CInstViewArea.h"
#include "components/frontpanel/CInstViewCache.h"
#include "components/frontpanel/CInstViewDrawArc.h"
#include "components/frontpanel/CInstViewDrawRect.h"
#include "components/frontpanel/CInstViewFillRect.h"
#include "components/frontpanel/CInstViewResize.h"
#include "components/frontpanel/CInstViewScale.h"
#include "components/frontpanel/CInstViewSection.h"
#include "components/frontpanel/CInstViewSize.h"
#include "components/frontpanel/CInstViewWindow.h"
#include "core/MakeComponent.h"

namespace {

// The front-panel components: edit boxes, the button, the colour, pen, font and string format,
// drawing primitives, bitmaps, the view transforms, cache and view-area components, text
// measuring, the conversions of areas, grid units and point arrays, the mouse areas, mouse events
// and drags, the key state and cursor, the SVG image, and the dialogs and message box.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstIndexSelector", &MakeComponent<CInstIndexSelector>, 22558, 22557},
    {"CInstAllEdit", &MakeComponent<CInstAllEdit>, 0, 0},
    {"CInstAreaToFloat", &MakeComponent<CInstAreaToFloat>, 0, 0},
    {"CInstAreaUnion", &MakeComponent<CInstAreaUnion>, 0, 0},
    {"CInstBitmapArray", &MakeComponent<CInstBitmapArray>, 0, 0},
    {"CInstBitmapArray2", &MakeComponent<CInstBitmapArray2>, 0, 0},
    {"CInstBitmapCreate", &MakeComponent<CInstBitmapCreate>, 0, 0},
    {"CInstBitmapDrawToBitmap", &MakeComponent<CInstBitmapDrawToBitmap>, 0, 0},
    {"CInstBitmapFile", &MakeComponent<CInstBitmapFile>, 0, 0},
    {"CInstBitmapGetAt", &MakeComponent<CInstBitmapGetAt>, 0, 0},
    {"CInstBitmapResize", &MakeComponent<CInstBitmapResize>, 0, 0},
    {"CInstBitmapSH", &MakeComponent<CInstBitmapSH>, 0, 0},
    {"CInstBitmapSave", &MakeComponent<CInstBitmapSave>, 0, 0},
    {"CInstBitmapSize", &MakeComponent<CInstBitmapSize>, 0, 0},
    {"CInstButtonTrigger", &MakeComponent<CInstButtonTrigger>, 20621, 20620},
    {"CInstColor", &MakeComponent<CInstColor>, 0, 0},
    {"CInstColorDialog", &MakeComponent<CInstColorDialog>, 20946, 20953},
    {"CInstColorMatrix", &MakeComponent<CInstColorMatrix>, 23056, 29107},
    {"CInstColorMatrixSet", &MakeComponent<CInstColorMatrixSet>, 25244, 29108},
    {"CInstColorToHSV", &MakeComponent<CInstColorToHSV>, 25963, 29114},
    {"CInstColorToInt", &MakeComponent<CInstColorToInt>, 20622, 29112},
    {"CInstDrawBitmap", &MakeComponent<CInstDrawBitmap>, 0, 0},
    {"CInstDrawBitmapArea", &MakeComponent<CInstDrawBitmapArea>, 0, 0},
    {"CInstDrawBitmapRC", &MakeComponent<CInstDrawBitmapRC>, 0, 0},
    {"CInstDrawClip", &MakeComponent<CInstDrawClip>, 20859, 29100},
    {"CInstDrawEllipse", &MakeComponent<CInstDrawEllipse>, 0, 0},
    {"CInstDrawFEllipse", &MakeComponent<CInstDrawFEllipse>, 0, 0},
    {"CInstDrawFRRect", &MakeComponent<CInstDrawFRRect>, 0, 0},
    {"CInstDrawGraphDots", &MakeComponent<CInstDrawGraphDots>, 22318, 29109},
    {"CInstDrawGraphLines", &MakeComponent<CInstDrawGraphLines>, 22327, 29110},
    {"CInstDrawInvalidate", &MakeComponent<CInstDrawInvalidate>, 25013, 29105},
    {"CInstDrawInvalidateArea", &MakeComponent<CInstDrawInvalidateArea>, 25019, 29106},
    {"CInstDrawLine", &MakeComponent<CInstDrawLine>, 0, 0},
    {"CInstDrawLoop", &MakeComponent<CInstDrawLoop>, 22929, 29103},
    {"CInstDrawPALines", &MakeComponent<CInstDrawPALines>, 23889, 29111},
    {"CInstDrawRRect", &MakeComponent<CInstDrawRRect>, 0, 0},
    {"CInstDrawRotate", &MakeComponent<CInstDrawRotate>, 25063, 29101},
    {"CInstDrawScale", &MakeComponent<CInstDrawScale>, 25197, 29102},
    {"CInstDrawText", &MakeComponent<CInstDrawText>, 0, 0},
    {"CInstFileDialog", &MakeComponent<CInstFileDialog>, 21712, 21711},
    {"CInstFillLinearGradRect", &MakeComponent<CInstFillLinearGradRect>, 0, 0},
    {"CInstFillRadialGradRect", &MakeComponent<CInstFillRadialGradRect>, 0, 0},
    {"CInstFloatToArea", &MakeComponent<CInstFloatToArea>, 29905, 29906},
    {"CInstFolderDialog", &MakeComponent<CInstFolderDialog>, 20038, 20048},
    {"CInstFont", &MakeComponent<CInstFont>, 0, 0},
    {"CInstFontAttributes", &MakeComponent<CInstFontAttributes>, 22074, 29117},
    {"CInstGetPixel", &MakeComponent<CInstGetPixel>, 0, 0},
    {"CInstGraphToPA", &MakeComponent<CInstGraphToPA>, 0, 0},
    {"CInstGridToPixel", &MakeComponent<CInstGridToPixel>, 0, 0},
    {"CInstGridToPixelArea", &MakeComponent<CInstGridToPixelArea>, 0, 0},
    {"CInstGuiDropList", &MakeComponent<CInstGuiDropList>, 22395, 22394},
    {"CInstGuiEdit", &MakeComponent<CInstGuiEdit>, 22397, 22396},
    {"CInstGuiPopupList", &MakeComponent<CInstGuiPopupList>, 22399, 22398},
    {"CInstHSVToColor", &MakeComponent<CInstHSVToColor>, 22467, 29115},
    {"CInstIntToColor", &MakeComponent<CInstIntToColor>, 22503, 29113},
    {"CInstIsKeyPressed", &MakeComponent<CInstIsKeyPressed>, 0, 0},
    {"CInstMeasureText", &MakeComponent<CInstMeasureText>, 0, 0},
    {"CInstMouseArea", &MakeComponent<CInstMouseArea>, 29901, 29902},
    {"CInstMouseCapture", &MakeComponent<CInstMouseCapture>, 0, 0},
    {"CInstMouseDrag", &MakeComponent<CInstMouseDrag>, 0, 0},
    {"CInstMouseDragAbs", &MakeComponent<CInstMouseDragAbs>, 0, 0},
    {"CInstMouseDragAcuX", &MakeComponent<CInstMouseDragAcuX>, 29903, 29904},
    {"CInstMouseDragAcuXY", &MakeComponent<CInstMouseDragAcuXY>, 0, 0},
    {"CInstMouseDragAcuY", &MakeComponent<CInstMouseDragAcuY>, 0, 0},
    {"CInstMouseDropFiles", &MakeComponent<CInstMouseDropFiles>, 0, 0},
    {"CInstMouseLDoubleClick", &MakeComponent<CInstMouseLDoubleClick>, 0, 0},
    {"CInstMouseLDown", &MakeComponent<CInstMouseLDown>, 0, 0},
    {"CInstMouseLUp", &MakeComponent<CInstMouseLUp>, 0, 0},
    {"CInstMouseMove", &MakeComponent<CInstMouseMove>, 0, 0},
    {"CInstMouseOver", &MakeComponent<CInstMouseOver>, 0, 0},
    {"CInstMouseRDoubleClick", &MakeComponent<CInstMouseRDoubleClick>, 0, 0},
    {"CInstMouseRDown", &MakeComponent<CInstMouseRDown>, 0, 0},
    {"CInstMouseRUp", &MakeComponent<CInstMouseRUp>, 0, 0},
    {"CInstMouseWheel", &MakeComponent<CInstMouseWheel>, 0, 0},
    {"CInstMsgBox", &MakeComponent<CInstMsgBox>, 23595, 23596},
    {"CInstMultiLineEdit", &MakeComponent<CInstMultiLineEdit>, 23484, 27990},
    {"CInstPen", &MakeComponent<CInstPen>, 0, 0},
    {"CInstPenAttributes", &MakeComponent<CInstPenAttributes>, 24696, 29116},
    {"CInstPixelToGrid", &MakeComponent<CInstPixelToGrid>, 0, 0},
    {"CInstPixelToGridArea", &MakeComponent<CInstPixelToGridArea>, 0, 0},
    {"CInstSetPixel", &MakeComponent<CInstSetPixel>, 0, 0},
    {"CInstShowCursor", &MakeComponent<CInstShowCursor>, 0, 0},
    {"CInstSmooth", &MakeComponent<CInstSmooth>, 25396, 29104},
    {"CInstStringFormat", &MakeComponent<CInstStringFormat>, 0, 0},
    {"CInstStringFormatAttributes", &MakeComponent<CInstStringFormatAttributes>, 25304, 29118},
    {"CInstSvg", &MakeComponent<CInstSvg>, 20020, 20036},
    {"CInstViewArea", &MakeComponent<CInstViewArea>, 0, 0},
    {"CInstViewCache", &MakeComponent<CInstViewCache>, 0, 0},
    {"CInstViewDrawArc", &MakeComponent<CInstViewDrawArc>, 0, 0},
    {"CInstViewDrawRect", &MakeComponent<CInstViewDrawRect>, 0, 0},
    {"CInstViewFillRect", &MakeComponent<CInstViewFillRect>, 29907, 29908},
    {"CInstViewResize", &MakeComponent<CInstViewResize>, 0, 0},
    {"CInstViewScale", &MakeComponent<CInstViewScale>, 0, 0},
    {"CInstViewSection", &MakeComponent<CInstViewSection>, 0, 0},
    {"CInstViewSize", &MakeComponent<CInstViewSize>, 0, 0},
    {"CInstViewWindow", &MakeComponent<CInstViewWindow>, 20568, 27991},
};

}  // namespace

std::span<const ComponentClassFactory> FrontPanelClasses() { return kClasses; }
