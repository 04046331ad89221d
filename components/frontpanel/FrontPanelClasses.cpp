/*
 * Feeds the component catalogue with the front-panel classes through one constant table and one
 * accessor. Each row ties a class name, as text, to an instantiation of MakeComponent for that
 * same class and to two numbers kept beside it. The table is constexpr, so it needs no start-up
 * code and is complete before any dynamic initialisation can ask for it. The compiler checks the
 * template argument but not the text, so a new class needs its include, its row and a name spelled
 * exactly like the type.
 */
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
    {"CInstAreaToFloat", &MakeComponent<CInstAreaToFloat>, 29937, 29938},
    {"CInstAreaUnion", &MakeComponent<CInstAreaUnion>, 29939, 29940},
    {"CInstBitmapArray", &MakeComponent<CInstBitmapArray>, 29971, 29972},
    {"CInstBitmapArray2", &MakeComponent<CInstBitmapArray2>, 29981, 29982},
    {"CInstBitmapCreate", &MakeComponent<CInstBitmapCreate>, 29985, 29986},
    {"CInstBitmapDrawToBitmap", &MakeComponent<CInstBitmapDrawToBitmap>, 29979, 29980},
    {"CInstBitmapFile", &MakeComponent<CInstBitmapFile>, 29927, 29928},
    {"CInstBitmapGetAt", &MakeComponent<CInstBitmapGetAt>, 29973, 29974},
    {"CInstBitmapResize", &MakeComponent<CInstBitmapResize>, 29977, 29978},
    {"CInstBitmapSH", &MakeComponent<CInstBitmapSH>, 29983, 29984},
    {"CInstBitmapSave", &MakeComponent<CInstBitmapSave>, 29975, 29976},
    {"CInstBitmapSize", &MakeComponent<CInstBitmapSize>, 29963, 29964},
    {"CInstButtonTrigger", &MakeComponent<CInstButtonTrigger>, 20621, 20620},
    {"CInstColor", &MakeComponent<CInstColor>, 30003, 30004},
    {"CInstColorDialog", &MakeComponent<CInstColorDialog>, 20946, 20953},
    {"CInstColorMatrix", &MakeComponent<CInstColorMatrix>, 23056, 29107},
    {"CInstColorMatrixSet", &MakeComponent<CInstColorMatrixSet>, 25244, 29108},
    {"CInstColorToHSV", &MakeComponent<CInstColorToHSV>, 25963, 29114},
    {"CInstColorToInt", &MakeComponent<CInstColorToInt>, 20622, 29112},
    {"CInstDrawBitmap", &MakeComponent<CInstDrawBitmap>, 29929, 29930},
    {"CInstDrawBitmapArea", &MakeComponent<CInstDrawBitmapArea>, 29941, 29942},
    {"CInstDrawBitmapRC", &MakeComponent<CInstDrawBitmapRC>, 29997, 29998},
    {"CInstDrawClip", &MakeComponent<CInstDrawClip>, 20859, 29100},
    {"CInstDrawEllipse", &MakeComponent<CInstDrawEllipse>, 29957, 29958},
    {"CInstDrawFEllipse", &MakeComponent<CInstDrawFEllipse>, 29955, 29956},
    {"CInstDrawFRRect", &MakeComponent<CInstDrawFRRect>, 29911, 29912},
    {"CInstDrawGraphDots", &MakeComponent<CInstDrawGraphDots>, 22318, 29109},
    {"CInstDrawGraphLines", &MakeComponent<CInstDrawGraphLines>, 22327, 29110},
    {"CInstDrawInvalidate", &MakeComponent<CInstDrawInvalidate>, 25013, 29105},
    {"CInstDrawInvalidateArea", &MakeComponent<CInstDrawInvalidateArea>, 25019, 29106},
    {"CInstDrawLine", &MakeComponent<CInstDrawLine>, 29915, 29916},
    {"CInstDrawLoop", &MakeComponent<CInstDrawLoop>, 22929, 29103},
    {"CInstDrawPALines", &MakeComponent<CInstDrawPALines>, 23889, 29111},
    {"CInstDrawRRect", &MakeComponent<CInstDrawRRect>, 29923, 29924},
    {"CInstDrawRotate", &MakeComponent<CInstDrawRotate>, 25063, 29101},
    {"CInstDrawScale", &MakeComponent<CInstDrawScale>, 25197, 29102},
    {"CInstDrawText", &MakeComponent<CInstDrawText>, 29921, 29922},
    {"CInstFileDialog", &MakeComponent<CInstFileDialog>, 21712, 21711},
    {"CInstFillLinearGradRect", &MakeComponent<CInstFillLinearGradRect>, 30017, 30018},
    {"CInstFillRadialGradRect", &MakeComponent<CInstFillRadialGradRect>, 30019, 30020},
    {"CInstFloatToArea", &MakeComponent<CInstFloatToArea>, 29905, 29906},
    {"CInstFolderDialog", &MakeComponent<CInstFolderDialog>, 20038, 20048},
    {"CInstFont", &MakeComponent<CInstFont>, 29949, 29950},
    {"CInstFontAttributes", &MakeComponent<CInstFontAttributes>, 22074, 29117},
    {"CInstGetPixel", &MakeComponent<CInstGetPixel>, 29999, 30000},
    {"CInstGraphToPA", &MakeComponent<CInstGraphToPA>, 29965, 29966},
    {"CInstGridToPixel", &MakeComponent<CInstGridToPixel>, 30009, 30010},
    {"CInstGridToPixelArea", &MakeComponent<CInstGridToPixelArea>, 30011, 30012},
    {"CInstGuiDropList", &MakeComponent<CInstGuiDropList>, 22395, 22394},
    {"CInstGuiEdit", &MakeComponent<CInstGuiEdit>, 22397, 22396},
    {"CInstGuiPopupList", &MakeComponent<CInstGuiPopupList>, 22399, 22398},
    {"CInstHSVToColor", &MakeComponent<CInstHSVToColor>, 22467, 29115},
    {"CInstIntToColor", &MakeComponent<CInstIntToColor>, 22503, 29113},
    {"CInstIsKeyPressed", &MakeComponent<CInstIsKeyPressed>, 29967, 29968},
    {"CInstMeasureText", &MakeComponent<CInstMeasureText>, 30031, 30032},
    {"CInstMouseArea", &MakeComponent<CInstMouseArea>, 29901, 29902},
    {"CInstMouseCapture", &MakeComponent<CInstMouseCapture>, 30039, 30040},
    {"CInstMouseDrag", &MakeComponent<CInstMouseDrag>, 29913, 29914},
    {"CInstMouseDragAbs", &MakeComponent<CInstMouseDragAbs>, 29925, 29926},
    {"CInstMouseDragAcuX", &MakeComponent<CInstMouseDragAcuX>, 29903, 29904},
    {"CInstMouseDragAcuXY", &MakeComponent<CInstMouseDragAcuXY>, 29935, 29936},
    {"CInstMouseDragAcuY", &MakeComponent<CInstMouseDragAcuY>, 29931, 29932},
    {"CInstMouseDropFiles", &MakeComponent<CInstMouseDropFiles>, 30029, 30030},
    {"CInstMouseLDoubleClick", &MakeComponent<CInstMouseLDoubleClick>, 29993, 29994},
    {"CInstMouseLDown", &MakeComponent<CInstMouseLDown>, 29919, 29920},
    {"CInstMouseLUp", &MakeComponent<CInstMouseLUp>, 29945, 29946},
    {"CInstMouseMove", &MakeComponent<CInstMouseMove>, 29959, 29960},
    {"CInstMouseOver", &MakeComponent<CInstMouseOver>, 29961, 29962},
    {"CInstMouseRDoubleClick", &MakeComponent<CInstMouseRDoubleClick>, 29995, 29996},
    {"CInstMouseRDown", &MakeComponent<CInstMouseRDown>, 29943, 29944},
    {"CInstMouseRUp", &MakeComponent<CInstMouseRUp>, 29991, 29992},
    {"CInstMouseWheel", &MakeComponent<CInstMouseWheel>, 30037, 30038},
    {"CInstMsgBox", &MakeComponent<CInstMsgBox>, 23595, 23596},
    {"CInstMultiLineEdit", &MakeComponent<CInstMultiLineEdit>, 23484, 27990},
    {"CInstPen", &MakeComponent<CInstPen>, 29947, 29948},
    {"CInstPenAttributes", &MakeComponent<CInstPenAttributes>, 24696, 29116},
    {"CInstPixelToGrid", &MakeComponent<CInstPixelToGrid>, 30013, 30014},
    {"CInstPixelToGridArea", &MakeComponent<CInstPixelToGridArea>, 30015, 30016},
    {"CInstSetPixel", &MakeComponent<CInstSetPixel>, 30001, 30002},
    {"CInstShowCursor", &MakeComponent<CInstShowCursor>, 29989, 29990},
    {"CInstSmooth", &MakeComponent<CInstSmooth>, 25396, 29104},
    {"CInstStringFormat", &MakeComponent<CInstStringFormat>, 29951, 29952},
    {"CInstStringFormatAttributes", &MakeComponent<CInstStringFormatAttributes>, 25304, 29118},
    {"CInstSvg", &MakeComponent<CInstSvg>, 20020, 20036},
    {"CInstViewArea", &MakeComponent<CInstViewArea>, 30005, 30006},
    {"CInstViewCache", &MakeComponent<CInstViewCache>, 30027, 30028},
    {"CInstViewDrawArc", &MakeComponent<CInstViewDrawArc>, 29933, 29934},
    {"CInstViewDrawRect", &MakeComponent<CInstViewDrawRect>, 29953, 29954},
    {"CInstViewFillRect", &MakeComponent<CInstViewFillRect>, 29907, 29908},
    {"CInstViewResize", &MakeComponent<CInstViewResize>, 29909, 29910},
    {"CInstViewScale", &MakeComponent<CInstViewScale>, 30035, 30036},
    {"CInstViewSection", &MakeComponent<CInstViewSection>, 29917, 29918},
    {"CInstViewSize", &MakeComponent<CInstViewSize>, 30007, 30008},
    {"CInstViewWindow", &MakeComponent<CInstViewWindow>, 20568, 27991},
};

}  // namespace

// Returns a view, not a copy: the span points into kClasses and takes its length from the array,
// so a row added or removed needs no count changed here. The array has static storage, so the span
// stays valid for the whole run and a caller may keep it, but must not free or write through it.
// Rows come out in the order written, which puts CInstIndexSelector ahead of CInstAllEdit, and
// CInstAllEdit is the one row whose two numbers are both 0.
std::span<const ComponentClassFactory> FrontPanelClasses() { return kClasses; }
