#pragma once
// What the schematic window's file drop shares with its tests (editor/FileDrop.cpp).

class CInstCustom;
class CSharedBitmap;

// Sizes a bitmap module to its picture: an eighth of the picture's pixels in grid units, at most
// 64 wide and then 43 high with the proportions kept, plus the module's frame. False without a
// picture.
bool FitModuleToPicture(CInstCustom& module, const CSharedBitmap* holder);
