/* What a library called by the external-DLL component sees. Plain C, for the authors of such
 * libraries as much as for the engine.
 *
 * The component calls one exported function with the number of user pins and two arrays of that
 * many slots, inputs and outputs; slot k belongs to user pin k. With no user pins the count is 0
 * and both arrays are null. A shared object (.so) on disk is called with the platform's C
 * convention; a DLL image carried inside a schematic or appended to an exported plug-in is called
 * with the Windows x64 convention (QM_DLL_WINAPI).
 *
 * Every slot is 8 bytes. A 32-bit value sits in the first 4 bytes, the rest zero; a pointer takes
 * the whole slot.
 *
 *   pin type     input slot (written by the component)      output slot (written by the function)
 *   Float        the float                                  a float
 *   Int          the int32                                  an int32
 *   Boolean      first byte 0 or 1, other bytes 0           zero slot: false; else its first byte
 *   String       NUL-terminated copy; null for ""           NUL-terminated text, copied; null: ""
 *   FloatArray   QmDllFloatArray*; null when empty          QmDllFloatArray*, copied when read
 *   IntArray     QmDllIntArray*; null when empty            QmDllIntArray*, copied when read
 *   StringArray  QmDllStringArray*; null when empty         QmDllStringArray*, copied when read
 *   Bitmap       QmDllBitmap*; null without a bitmap        QmDllBitmap*, used in place
 *   Value        QmDllFrame* (the pin's frame samples)      the same pointer
 *
 * Blocks in input slots belong to the component and live until the pin gets its next value.
 * Blocks the function puts into output slots stay the function's: the component never frees
 * them, and an output bitmap's pixels must stay valid until the library is unloaded.
 */
#ifndef QM_EXTERNAL_DLL_PROTOCOL_H
#define QM_EXTERNAL_DLL_PROTOCOL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint64_t QmDllSlot;

#if defined(__GNUC__) && defined(__x86_64__)
#define QM_DLL_WINAPI __attribute__((ms_abi))
#else
#define QM_DLL_WINAPI
#endif

typedef void (*QmDllFunction)(int32_t count, QmDllSlot* inputs, QmDllSlot* outputs);
typedef void(QM_DLL_WINAPI* QmDllImageFunction)(int32_t count, QmDllSlot* inputs, QmDllSlot* outputs);

/* Rows of width * bytesPerPixel bytes, no padding. An output bitmap of 4 bytes per pixel (or any
 * value but 1, 2 and 3) is 32-bit ARGB, 3 is 24-bit RGB, 2 is RGB555 and 1 is 8-bit grey. */
typedef struct QmDllBitmap {
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
    uint8_t pixels[];
} QmDllBitmap;

typedef struct QmDllFloatArray {
    int32_t count;
    float values[];
} QmDllFloatArray;

typedef struct QmDllIntArray {
    int32_t count;
    int32_t values[];
} QmDllIntArray;

/* The count fills a pointer-sized cell; a null text is "". */
typedef struct QmDllStringArray {
    uint64_t count;
    const char* texts[];
} QmDllStringArray;

/* Ruby code sees the same samples: the function may change them in place. */
typedef struct QmDllFrame {
    int32_t count;
    float samples[];
} QmDllFrame;

#ifdef __cplusplus
}
#endif

#endif
