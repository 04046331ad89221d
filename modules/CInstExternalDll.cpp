/*
 * Calls a function in a native library with the component's user pins as arguments. The fixed
 * inputs set the path, the function name and the embedding, and trigger unloading and calling.
 * Each user pin has one row, one input slot and one output slot, kept in three arrays of equal
 * length; a slot carries a number or the address of a block that its row owns. Incoming values are
 * packed into slots, CallDll passes the arrays to the library, and the R2L readers unpack the
 * output slots. The shared state is guarded by m_mutex, which the methods lock again while holding
 * it, so it must let the same thread enter more than once.
 */
#include "modules/CInstExternalDll.h"

#include <algorithm>
#include <cstring>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventBase.h"
#include "core/ExternalLibraries.h"
#include "core/FrameValueBridge.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

using namespace connector_types;

namespace {

// Records from this version on carry the embedding flag and, if it is set, the image; older ones
// end after the pins.
constexpr std::int16_t kEmbeddedFromVersion = 135;
constexpr std::int16_t kUserOutputX = 7;
constexpr std::int32_t kValueEventKind = 21;
// The largest output bitmap read: more is taken for a damaged block.
constexpr std::int64_t kMaxBitmapBytes = std::int64_t{1} << 30;
constexpr int kMaxBitmapSide = 0x10000;

constexpr ConnectorTypeId kPinTypes[] = {kFloat, kInt, kString, kFloatArray, kIntArray, kStringArray,
                                         kBoolean, kBitmap, kValue};

bool IsPinType(ConnectorTypeId type) { return std::find(std::begin(kPinTypes), std::end(kPinTypes), type) != std::end(kPinTypes); }

// The upper part of the slot stays zero: an int of -1 is passed as 0xFFFFFFFF, without sign
// extension.
QmDllSlot SlotOfBits(std::uint32_t bits) { return bits; }
// The slot does not own what it points at, so the block behind it must live until the slot is
// cleared or overwritten.
QmDllSlot SlotOfPointer(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
template <typename T>
const T* PointerOf(QmDllSlot slot) {
    return reinterpret_cast<const T*>(static_cast<std::uintptr_t>(slot));
}
// Whatever a library leaves above the low 32 bits is ignored.
std::uint32_t LowBits(QmDllSlot slot) { return static_cast<std::uint32_t>(slot); }

// Every block keeps the layout of modules/ExternalDllProtocol.h; the storage of a vector is
// aligned for any of them.
std::vector<std::uint8_t> TextBlock(const CString& text) {
    // An empty text gives no block, which StoreInput turns into a null slot.
    if (text.IsEmpty()) return {};
    const std::size_t length = static_cast<std::size_t>(text.GetLength());
    // The extra zeroed byte is the terminator: "ab" takes 3 bytes.
    std::vector<std::uint8_t> block(length + 1, 0);
    std::memcpy(block.data(), text.GetString(), length);
    return block;
}

// Packs a 32-bit count and then the values: three floats take 4 + 12 = 16 bytes. A null or empty
// array gives no block, so the library sees a null slot and not a count of 0.
template <typename T>
std::vector<std::uint8_t> NumberArrayBlock(const std::vector<T>* values) {
    if (!values || values->empty()) return {};
    const std::int32_t count = static_cast<std::int32_t>(values->size());
    std::vector<std::uint8_t> block(sizeof(std::int32_t) + sizeof(T) * values->size());
    std::memcpy(block.data(), &count, sizeof count);
    std::memcpy(block.data() + sizeof count, values->data(), sizeof(T) * values->size());
    return block;
}

// The count cell, the pointers, then the texts they point at, all in the one block.
std::vector<std::uint8_t> TextArrayBlock(const std::vector<CString>* texts) {
    if (!texts || texts->empty()) return {};
    // With 8-byte pointers, the texts "ab" and "" need a head of 8 + 16 = 24 bytes and a block of
    // 27; the pointer for the empty text is null.
    const std::size_t head = sizeof(std::uint64_t) + sizeof(char*) * texts->size();
    std::size_t size = head;
    for (const CString& text : *texts)
        if (!text.IsEmpty()) size += static_cast<std::size_t>(text.GetLength()) + 1;
    // The block gets its full size at once, because the pointers written below are addresses
    // inside it and growing it later would leave them behind. The zero fill also supplies the
    // terminators.
    std::vector<std::uint8_t> block(size, 0);
    const std::uint64_t count = texts->size();
    std::memcpy(block.data(), &count, sizeof count);
    std::size_t at = head;
    for (std::size_t i = 0; i < texts->size(); ++i) {
        const CString& text = (*texts)[i];
        const char* pointer = nullptr;
        if (!text.IsEmpty()) {
            std::memcpy(block.data() + at, text.GetString(), static_cast<std::size_t>(text.GetLength()));
            pointer = reinterpret_cast<const char*>(block.data() + at);
            at += static_cast<std::size_t>(text.GetLength()) + 1;
        }
        std::memcpy(block.data() + sizeof count + sizeof(char*) * i, &pointer, sizeof pointer);
    }
    return block;
}

// Pixels as the bitmap keeps them (premultiplied ones as plain ARGB), bytes per pixel being the
// locked stride over the width.
std::vector<std::uint8_t> BitmapBlock(Gdiplus::Bitmap* bitmap) {
    // Turning away a width of zero here also keeps the division by the width below defined.
    if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0) return {};
    Gdiplus::PixelFormat format = bitmap->GetPixelFormat();
    if (format == Gdiplus::PixelFormat32bppPARGB) format = Gdiplus::PixelFormat32bppARGB;
    const Gdiplus::Rect all(0, 0, static_cast<Gdiplus::INT>(bitmap->GetWidth()), static_cast<Gdiplus::INT>(bitmap->GetHeight()));
    Gdiplus::BitmapData data{};
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, format, &data) != Gdiplus::Ok) return {};
    const std::int32_t width = static_cast<std::int32_t>(data.Width);
    const std::int32_t height = static_cast<std::int32_t>(data.Height);
    // The integer division drops the row padding as long as that is smaller than the width: a
    // 24-bit row of 5 pixels has a stride of 16, and 16 / 5 gives 3.
    const std::int32_t bytesPerPixel = data.Stride / width;
    const std::size_t row = static_cast<std::size_t>(bytesPerPixel) * static_cast<std::size_t>(width);
    // The header is three 32-bit numbers, 12 bytes, with the rows packed behind it.
    std::vector<std::uint8_t> block(3 * sizeof(std::int32_t) + row * static_cast<std::size_t>(height));
    std::memcpy(block.data(), &width, sizeof width);
    std::memcpy(block.data() + 4, &height, sizeof height);
    std::memcpy(block.data() + 8, &bytesPerPixel, sizeof bytesPerPixel);
    // Copied row by row, because the locked rows lie data.Stride apart while those in the block
    // follow each other without padding.
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(block.data() + 12 + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(data.Stride) * y, row);
    bitmap->UnlockBits(&data);
    return block;
}

// Turns one pixel of 1 to 4 bytes into 32-bit ARGB. A single byte is a grey level, so 0x80 becomes
// 0xFF808080. Sizes below four carry no alpha and come out opaque.
Gdiplus::ARGB PixelAsArgb(const std::uint8_t* pixel, int bytesPerPixel) {
    if (bytesPerPixel == 1) return 0xFF000000u | pixel[0] * 0x010101u;
    if (bytesPerPixel == 2) {
        const unsigned v = pixel[0] | (pixel[1] << 8);
        // Repeats the top bits in the low ones, so that the five-bit range fills the eight-bit
        // one: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        const auto five = [](unsigned c) { return (c << 3) | (c >> 2); };
        return 0xFF000000u | five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
    }
    if (bytesPerPixel == 3) return 0xFF000000u | pixel[2] << 16 | pixel[1] << 8 | pixel[0];
    Gdiplus::ARGB argb;
    // Copied bytewise, since a pixel in the library's memory need not be aligned for a 32-bit
    // read.
    std::memcpy(&argb, pixel, sizeof argb);
    return argb;
}

// The library's pixels in place where this platform has a surface for them; otherwise a 32-bit
// ARGB copy, made again on each read.
std::unique_ptr<Gdiplus::Bitmap> BitmapFromBlock(const QmDllBitmap* block) {
    if (!block) return nullptr;
    const int width = block->width, height = block->height, bytesPerPixel = block->bytesPerPixel;
    // The sides are checked before the product, which is worked out in 64 bits: 65536 by 65536
    // pixels of 4 bytes would not fit an int.
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        std::int64_t{width} * height * bytesPerPixel > kMaxBitmapBytes)
        return nullptr;
    auto* pixels = const_cast<BYTE*>(block->pixels);
    const int stride = bytesPerPixel * width;
    // GDI+ wants a stride that is a multiple of four. Three bytes per pixel and a width of 4 give
    // 12 and can be used in place; a width of 5 gives 15 and needs the copy. A bitmap made in
    // place does not own its pixels, so it must go before the library's memory does.
    if (stride % 4 == 0) {
        if (bytesPerPixel == 3)
            return std::make_unique<Gdiplus::Bitmap>(width, height, stride, Gdiplus::PixelFormat24bppRGB, pixels);
        if (bytesPerPixel >= 4)
            return std::make_unique<Gdiplus::Bitmap>(width, height, stride, Gdiplus::PixelFormat32bppARGB, pixels);
    }
    auto copy = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    const Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (copy->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        auto* target = reinterpret_cast<Gdiplus::ARGB*>(static_cast<std::uint8_t*>(data.Scan0) +
                                                        static_cast<std::ptrdiff_t>(data.Stride) * y);
        const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(stride) * y;
        // Of a pixel wider than four bytes only the first four are used, while the step to the
        // next one stays bytesPerPixel.
        const int size = std::min(bytesPerPixel, 4);
        for (int x = 0; x < width; ++x) target[x] = PixelAsArgb(source + bytesPerPixel * x, size);
    }
    copy->UnlockBits(&data);
    return copy;
}

struct FoundFunction {
    void* address = nullptr;
    // Images from memory follow the Windows x64 convention, shared objects the platform's.
    bool windowsConvention = false;
};

// The address alone does not tell how to call it. With the wrong convention the function would
// look for its arguments in the wrong registers wherever the two differ.
void CallFunction(const FoundFunction& function, std::int32_t count, QmDllSlot* inputs, QmDllSlot* outputs) {
    if (function.windowsConvention)
        reinterpret_cast<QmDllImageFunction>(function.address)(count, inputs, outputs);
    else
        reinterpret_cast<QmDllFunction>(function.address)(count, inputs, outputs);
}

}  // namespace

CInstExternalDll::CInstExternalDll(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

// The held values go first, since a held bitmap may lie directly on the library's pixels; the
// image that may contain them is freed last.
CInstExternalDll::~CInstExternalDll() {
    CSingleLock lock(&m_mutex, true);
    m_held.clear();
    FreeSlots();
    FreeImage();
}

// --- The record

void CInstExternalDll::LoadData(CArchive& ar, std::int16_t version) {
    CString path, function;
    ar >> path >> function;
    std::int32_t count = 0;
    ar >> count;
    // A pin takes at least its type and the length of its name.
    if (count < 0 || static_cast<ULONGLONG>(count) > ar.GetRemaining() / 3)
        throw CArchiveException(CArchiveException::badIndex, CString(),
                                CString("external DLL: pin count beyond the data"));
    struct Pin {
        ConnectorTypeId type;
        CString name;
    };
    std::vector<Pin> pins;
    // The check above bounds this reservation: with 30 bytes left in the archive, at most 10 pins
    // get this far.
    pins.reserve(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        std::int16_t type = 0;
        CString name;
        ar >> type >> name;
        if (!IsPinType(type))
            throw CArchiveException(CArchiveException::badSchema, CString(), CString("external DLL: unknown pin type"));
        pins.push_back({type, name});
    }
    BYTE embedded = 0;
    std::vector<std::uint8_t> image;
    if (version >= kEmbeddedFromVersion) {
        ar >> embedded;
        if (embedded) {
            std::int32_t size = 0;
            ar >> size;
            // Checked before the buffer is sized, so a damaged length cannot ask for more memory
            // than there is data.
            if (size < 0 || static_cast<ULONGLONG>(size) > ar.GetRemaining())
                throw CArchiveException(CArchiveException::badIndex, CString(),
                                        CString("external DLL: image size beyond the data"));
            image.resize(static_cast<std::size_t>(size));
            if (size > 0) ar.ReadExact(image.data(), image.size());
        }
    }

    // Everything is read: only now does the component change.
    CSingleLock lock(&m_mutex, true);
    FreeSlots();
    m_held.clear();
    // The fixed pins stay and the user pins of an earlier load go. The minimum keeps resize from
    // growing the list with null connectors.
    m_inputs.resize(std::min<std::size_t>(m_inputs.size(), kFixedPins));
    m_outputs.resize(std::min<std::size_t>(m_outputs.size(), kFixedPins));
    m_dllPath = path;
    m_functionName = function;
    for (std::size_t k = 0; k < pins.size(); ++k)
        CreateUserPin(kFixedPins + static_cast<int>(k), pins[k].type, pins[k].name);
    m_embedded = embedded != 0;
    // Without an embedded image the two found flags are left to OnLoaded, which pulls the path and
    // the function name again.
    if (m_embedded) {
        FreeImage();
        m_image = std::move(image);
        // If the image does not load, m_module stays null but the bytes are kept, so SaveData
        // still writes them back.
        if (!m_image.empty()) m_module = LoadModuleFromMemory(m_image.data(), m_image.size());
        m_dllAvailable = m_module != nullptr;
        m_functionFound = m_module && !m_functionName.IsEmpty() &&
                          GetMappedModuleProc(m_module.get(), m_functionName.GetString()) != nullptr;
    }
    // Comes after the pins are made, since their number decides the size of the arrays.
    AllocateSlots(UserPinCount());
}

// Writes in the order LoadData reads: path, function name, pin count, the pins, the embedding flag
// and then the image with its size.
void CInstExternalDll::SaveData(CArchive& ar) {
    CSingleLock lock(&m_mutex, true);
    ar << m_dllPath << m_functionName;
    const int count = UserPinCount();
    ar << static_cast<std::int32_t>(count);
    for (int k = 0; k < count; ++k) {
        // The inputs alone describe the user pins, because LoadData gives the output of the same
        // index the same type and name.
        const CConnectorIn* input = InputAt(kFixedPins + k);
        ar << static_cast<std::int16_t>(input->GetType()) << input->GetName();
    }
    ar << static_cast<BYTE>(m_embedded ? 1 : 0);
    if (m_embedded) {
        ar << static_cast<std::int32_t>(m_image.size());
        if (!m_image.empty()) ar.Write(m_image.data(), static_cast<UINT>(m_image.size()));
    }
}

// One user pin is an input and an output that share index, type, name and height. It makes no
// slots; the caller sizes those afterwards.
void CInstExternalDll::CreateUserPin(int index, ConnectorTypeId type, const CString& name) {
    const auto y = static_cast<std::int16_t>(2 * index + 3);
    auto input = std::make_unique<CConnectorIn>(this, index, 0, y);
    input->SetType(type);
    input->SetName(name);
    auto output = std::make_unique<CConnectorOut>(this, index, kUserOutputX, y);
    output->SetType(type);
    output->SetName(name);
    m_inputs.push_back(std::move(input));
    m_outputs.push_back(std::move(output));
}

// The stored values are pulled again; an image read from the record is not replaced from disk.
void CInstExternalDll::OnLoaded() {
    const TriggerId id = NextTriggerId();
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        // The fixed inputs from 3 on are commands such as unload and call, and pulling them would
        // carry them out.
        if (i >= 3 && i < kFixedPins) continue;
        if (m_embedded && i < 3) continue;
        // Value pins get their samples as events, so there is nothing to pull.
        if (m_inputs[i]->GetType() == kValue) continue;
        L2R_TriggerId(id, static_cast<WORD>(i));
    }
}

// --- Values

void CInstExternalDll::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
    case 0:
        m_dllPath = InputAt(0)->R2L_GetString(id);
        // The order matters: the image is read by the new path, then the library flag is set, and
        // UpdateFunctionFound relies on that flag.
        if (m_embedded) LoadEmbeddedImage();
        UpdateDllFound();
        UpdateFunctionFound();
        break;
    case 1:
        m_functionName = InputAt(1)->R2L_GetString(id);
        UpdateFunctionFound();
        break;
    case 2:
        m_embedded = InputAt(2)->R2L_GetBoolean(id);
        // UnloadDll goes by m_module and not by m_embedded, so it still releases what was in use
        // under the old setting although the flag has already changed.
        UnloadDll();
        LoadEmbeddedImage();
        UpdateDllFound();
        UpdateFunctionFound();
        // Sent in either case. After a failed load LoadEmbeddedImage has already turned the flag
        // off, so this reports false.
        SendOutput(2, NextTriggerId());
        break;
    case 3: {
        UnloadDll();
        m_dllAvailable = false;
        m_functionFound = false;
        // Both flags are sent even if they were false before, and they share one trigger id.
        const TriggerId sent = NextTriggerId();
        SendOutput(0, sent);
        SendOutput(1, sent);
        break;
    }
    case 4: CallDll(false); break;
    case 5: break;  // frames arrive as events
    default: {
        const int row = RowOf(index);
        if (row >= 0) StoreInput(id, row);
    }
    }
}

// Pulls the value by the pin's type and packs it. Numbers and booleans go into the slot itself;
// the other types go into a block that the row keeps, with its address in the slot.
void CInstExternalDll::StoreInput(TriggerId id, int row) {
    CSingleLock lock(&m_mutex, true);
    CConnectorIn* input = InputAt(kFixedPins + row);
    const ConnectorTypeId type = input->GetType();
    if (type == kValue) return;
    std::vector<std::uint8_t> block;
    QmDllSlot slot = 0;
    switch (type) {
    case kFloat: {
        const float value = input->R2L_GetFloat(id);
        std::uint32_t bits;
        // The float travels as its bit pattern, not converted to an integer: 1.0 is passed as
        // 0x3F800000.
        std::memcpy(&bits, &value, sizeof bits);
        slot = SlotOfBits(bits);
        break;
    }
    case kInt: slot = SlotOfBits(static_cast<std::uint32_t>(input->R2L_GetInt(id))); break;
    case kBoolean: slot = input->R2L_GetBoolean(id) ? 1 : 0; break;
    case kString: block = TextBlock(input->R2L_GetString(id)); break;
    case kFloatArray: block = NumberArrayBlock(input->R2L_GetFloatArray(id)); break;
    case kIntArray: block = NumberArrayBlock(input->R2L_GetIntArray(id)); break;
    case kStringArray: block = TextArrayBlock(input->R2L_GetStringArray(id)); break;
    case kBitmap: block = BitmapBlock(input->R2L_GetBitmap(id)); break;
    default: break;
    }
    // The pull may have changed the slots (a loop back into this component): row checked again.
    if (static_cast<std::size_t>(row) >= m_rows.size()) return;
    // Also zeroes the output slot, which could point into the input block about to be freed if the
    // library had handed its input back.
    ClearSlot(row);
    // The address is taken before the move, which is sound because moving a vector hands over its
    // buffer unchanged. An empty block leaves the slot at 0 for texts, arrays and bitmaps.
    if (!block.empty()) slot = SlotOfPointer(block.data());
    m_rows[static_cast<std::size_t>(row)].block = std::move(block);
    m_inputSlots[static_cast<std::size_t>(row)] = slot;
}

void CInstExternalDll::T_Event(CTimedEventBase* event, WORD index) {
    if (!event) return;
    // An event at input 5 only starts a call in frame mode; the samples themselves arrive at the
    // Value pins.
    if (index == 5) {
        CallDll(true);
        return;
    }
    const int row = RowOf(index);
    if (row >= 0 && event->GetKind() == kValueEventKind) {
        IFrameValueBridge* bridge = GetFrameValueBridge();
        const float* samples = nullptr;
        std::int32_t count = 0;
        if (bridge && bridge->ReadFrame(*event, samples, count)) StoreFrame(row, samples, count);
        return;
    }
    CInst::T_Event(event, index);
}

// Copies incoming samples into the pin's own frame. While the length stays the same the frame is
// reused, so the addresses in the slots do not change from one event to the next.
void CInstExternalDll::StoreFrame(int row, const float* samples, std::int32_t count) {
    IFrameValueBridge* bridge = GetFrameValueBridge();
    if (!bridge || count < 0 || (count > 0 && !samples)) return;
    CSingleLock lock(&m_mutex, true);
    if (PinType(row) != kValue) return;
    SlotRow& slotRow = m_rows[static_cast<std::size_t>(row)];
    if (!slotRow.frame || slotRow.frame->GetCount() != count) {
        std::unique_ptr<IFrameHolder> holder;
        if (slotRow.frame) {
            // The holder is detached from the old samples before they are freed, then taken over
            // for the new frame instead of being made again.
            bridge->AttachFrame(*slotRow.frame->GetHolder(), nullptr, 0);
            holder = slotRow.frame->TakeHolder();
            slotRow.frame.reset();
        } else {
            holder = bridge->CreateFrameHolder();
        }
        if (!holder) return;
        slotRow.frame = std::make_unique<FramePinBlock>(std::move(holder), count);
        bridge->AttachFrame(*slotRow.frame->GetHolder(), slotRow.frame->Samples(), count);
        m_inputSlots[static_cast<std::size_t>(row)] = SlotOfPointer(slotRow.frame->SlotPointer());
        // Both slots point at the same frame, so the library reads the input samples there and
        // writes its results over them.
        m_outputSlots[static_cast<std::size_t>(row)] = SlotOfPointer(slotRow.frame->SlotPointer());
    }
    // With a count of zero the samples pointer may be null, so nothing is copied.
    if (count > 0) std::memcpy(slotRow.frame->Samples(), samples, sizeof(float) * static_cast<std::size_t>(count));
}

bool CInstExternalDll::R2L_GetBoolean(TriggerId, WORD index) {
    switch (index) {
    case 0: return m_dllAvailable;
    case 1: return m_functionFound;
    case 2: return m_embedded;
    default: break;
    }
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    if (row < 0 || PinType(row) != kBoolean) return false;
    const QmDllSlot slot = m_outputSlots[static_cast<std::size_t>(row)];
    // Only the low byte counts, as for a one-byte bool: 0x01 reads as true, 0x100 as false.
    return slot != 0 && (slot & 0xFF) != 0;
}

std::int32_t CInstExternalDll::R2L_GetInt(TriggerId, WORD index) {
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    // As in the other readers, a pin of a different type gives the neutral value, because its slot
    // might hold an address and not a number.
    if (row < 0 || PinType(row) != kInt) return 0;
    return static_cast<std::int32_t>(LowBits(m_outputSlots[static_cast<std::size_t>(row)]));
}

float CInstExternalDll::R2L_GetFloat(TriggerId, WORD index) {
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    if (row < 0 || PinType(row) != kFloat) return 0.0f;
    const std::uint32_t bits = LowBits(m_outputSlots[static_cast<std::size_t>(row)]);
    float value;
    // Undoes the packing in StoreInput by taking the low 32 bits back as a float.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

CString CInstExternalDll::R2L_GetString(TriggerId, WORD index) {
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    if (row < 0 || PinType(row) != kString) return CString();
    const char* text = PointerOf<char>(m_outputSlots[static_cast<std::size_t>(row)]);
    // The text is copied, so the result does not depend on how long the library keeps its buffer.
    return text ? CString(text) : CString();
}

Gdiplus::Bitmap* CInstExternalDll::R2L_GetBitmap(TriggerId, WORD index) {
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    if (row < 0 || PinType(row) != kBitmap) return nullptr;
    // The bitmap goes into the pin's entry in m_held because it may use the library's pixels in
    // place; ClearOutputs can then drop it before those pixels go.
    return HeldFor(index).Hold(BitmapFromBlock(PointerOf<QmDllBitmap>(m_outputSlots[static_cast<std::size_t>(row)])));
}

std::vector<float>* CInstExternalDll::R2L_GetFloatArray(TriggerId, WORD index) {
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    if (row < 0 || PinType(row) != kFloatArray) return nullptr;
    // A null slot or a count of zero or less gives an empty array; a null result means that the
    // index is not a float array pin.
    auto values = std::make_unique<std::vector<float>>();
    if (const auto* block = PointerOf<QmDllFloatArray>(m_outputSlots[static_cast<std::size_t>(row)]);
        block && block->count > 0)
        values->assign(block->values, block->values + block->count);
    return HeldFor(index).Hold(std::move(values));
}

std::vector<std::int32_t>* CInstExternalDll::R2L_GetIntArray(TriggerId, WORD index) {
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    if (row < 0 || PinType(row) != kIntArray) return nullptr;
    // Follows the same rules as the float array: nothing usable in the slot gives an empty array,
    // not null.
    auto values = std::make_unique<std::vector<std::int32_t>>();
    if (const auto* block = PointerOf<QmDllIntArray>(m_outputSlots[static_cast<std::size_t>(row)]);
        block && block->count > 0)
        values->assign(block->values, block->values + block->count);
    return HeldFor(index).Hold(std::move(values));
}

std::vector<CString>* CInstExternalDll::R2L_GetStringArray(TriggerId, WORD index) {
    CSingleLock lock(&m_mutex, true);
    const int row = RowOf(index);
    if (row < 0 || PinType(row) != kStringArray) return nullptr;
    auto texts = std::make_unique<std::vector<CString>>();
    if (const auto* block = PointerOf<QmDllStringArray>(m_outputSlots[static_cast<std::size_t>(row)]); block) {
        // A count no library could mean is taken for a damaged block.
        const std::uint64_t count = std::min<std::uint64_t>(block->count, 1u << 24);
        texts->reserve(static_cast<std::size_t>(count));
        // A null pointer becomes an empty text and keeps its place: for "a", null, "b" the last
        // one stays at index 2.
        for (std::uint64_t i = 0; i < count; ++i)
            texts->push_back(block->texts[i] ? CString(block->texts[i]) : CString());
    }
    return HeldFor(index).Hold(std::move(texts));
}

// --- Calling

void CInstExternalDll::CallDll(bool frameMode) {
    bool loaded = false;
    bool found = false;
    if (IComponentEngine* synth = GetEngine()) {
        // Held through the library's call, so that no other thread can free a block or resize the
        // arrays whose addresses the library is using.
        CSingleLock lock(&m_mutex, true);
        FoundFunction function;
        if (m_embedded) {
            loaded = m_module != nullptr;
            if (m_module && !m_functionName.IsEmpty()) {
                function.address = GetMappedModuleProc(m_module.get(), m_functionName.GetString());
                function.windowsConvention = true;
            }
        } else if (!m_functionName.IsEmpty()) {
            ExternalLibraryHandle::Kind kind = ExternalLibraryHandle::Kind::DiskLibrary;
            // The runtime also says how it opened the library, and that decides the calling
            // convention.
            function.address = synth->GetRuntime().GetExternalDllFunction(m_dllPath, m_functionName, loaded, &kind);
            function.windowsConvention = kind == ExternalLibraryHandle::Kind::MappedImage;
        } else {
            // Without a function name the lookup is still made, for the sake of the loaded flag
            // alone.
            synth->GetRuntime().GetExternalDllFunction(m_dllPath, m_functionName, loaded);
        }
        found = function.address != nullptr;
        if (found) {
            const bool any = !m_inputSlots.empty();
            // Without user pins the library gets a count of 0 and two null pointers.
            CallFunction(function, static_cast<std::int32_t>(m_inputSlots.size()), any ? m_inputSlots.data() : nullptr,
                         any ? m_outputSlots.data() : nullptr);
        }
    }
    const TriggerId id = NextTriggerId();
    if (loaded != m_dllAvailable) {
        m_dllAvailable = loaded;
        SendOutput(0, id);
    }
    if (found != m_functionFound) {
        m_functionFound = found;
        SendOutput(1, id);
    }
    SendOutputs(frameMode);
}

void CInstExternalDll::SendOutputs(bool frameMode) {
    const int count = UserPinCount();
    // A plain call sends all pins except the Value pins; a frame call sends only the Value pins,
    // as timed events.
    if (!frameMode) {
        const TriggerId id = NextTriggerId();
        for (int k = 0; k < count; ++k)
            if (OutputAt(kFixedPins + k)->GetType() != kValue) SendOutput(kFixedPins + k, id);
        return;
    }
    IComponentEngine* synth = GetEngine();
    IFrameValueBridge* bridge = GetFrameValueBridge();
    if (!synth || !bridge) return;
    CSingleLock lock(&m_mutex, true);
    // The bound on m_rows covers the moment when pins have been added but the slots are not
    // resized yet.
    for (int k = 0; k < count && static_cast<std::size_t>(k) < m_rows.size(); ++k) {
        CConnectorOut* output = OutputAt(kFixedPins + k);
        if (output->GetType() != kValue || !m_rows[static_cast<std::size_t>(k)].frame) continue;
        IFrameHolder* holder = m_rows[static_cast<std::size_t>(k)].frame->GetHolder();
        // The event is built on the frame's holder, so it refers to the samples the library has
        // just written, and it carries the engine's current event time.
        if (auto event = bridge->MakeFrameEvent(*this, *holder, *output, synth->GetEventTime()))
            synth->PostTimedEvent(std::move(event));
    }
}

// --- Libraries and the embedded image

void CInstExternalDll::UnloadDll() {
    {
        CSingleLock lock(&m_mutex, true);
        // A mapped module belongs to this component and is freed here; a library on disk is
        // released through the runtime, by its path.
        if (m_module) {
            FreeImage();
        } else if (IComponentEngine* synth = GetEngine()) {
            // Output slots and held bitmaps may point into the library, so they are cleared while
            // it is still loaded.
            ClearOutputs();
            synth->GetRuntime().UnloadExternalDll(m_dllPath, GetSynth());
        }
        // For a component with neither a mapped module nor an engine, this is the only clearing.
        ClearOutputs();
    }
    // Sent after the lock is released, so that the components behind the outputs read the cleared
    // values.
    const TriggerId id = NextTriggerId();
    for (int k = 0; k < UserPinCount(); ++k)
        if (OutputAt(kFixedPins + k)->GetType() != kValue) SendOutput(kFixedPins + k, id);
}

void CInstExternalDll::ResetOutputs() {
    // An embedded image does not depend on the library on disk, so its outputs stay valid.
    if (m_embedded) return;
    {
        CSingleLock lock(&m_mutex, true);
        ClearOutputs();
    }
    const TriggerId id = NextTriggerId();
    SendOutput(0, id);
    SendOutput(1, id);
}

void CInstExternalDll::LoadEmbeddedImage() {
    CSingleLock lock(&m_mutex, true);
    // The old image goes in any case; with embedding off, that is all this method does.
    FreeImage();
    if (!m_embedded) return;
    std::vector<std::uint8_t> bytes;
    if (ReadDllFile(bytes) && !bytes.empty()) {
        m_image = std::move(bytes);
        m_module = LoadModuleFromMemory(m_image.data(), m_image.size());
    }
    if (m_module) return;
    // Reached when the file is missing, unreadable, empty or not loadable. Embedding is turned off
    // again and output 2 reports it.
    FreeImage();
    m_embedded = false;
    SendOutput(2, NextTriggerId());
}

void CInstExternalDll::FreeImage() {
    CSingleLock lock(&m_mutex, true);
    // Outputs may point into the image.
    ClearOutputs();
    // The module is released before the bytes it was loaded from.
    m_module.reset();
    m_image.clear();
    // Clearing alone would keep the capacity, and an image can be large.
    m_image.shrink_to_fit();
}

void CInstExternalDll::UpdateDllFound() {
    const bool available = m_embedded ? m_module != nullptr : ExternalDllFileExists(m_dllPath, SchematicFolder());
    // Only a change is sent, so setting the same path again causes no traffic at output 0.
    if (available == m_dllAvailable) return;
    m_dllAvailable = available;
    SendOutput(0, NextTriggerId());
}

void CInstExternalDll::UpdateFunctionFound() {
    bool found = false;
    // Relies on m_dllAvailable, so UpdateDllFound has to run first whenever the path or the
    // embedding has changed.
    if (m_dllAvailable && !m_functionName.IsEmpty()) {
        if (m_embedded)
            found = m_module && GetMappedModuleProc(m_module.get(), m_functionName.GetString()) != nullptr;
        else if (GetSynth())
            found = ExternalDllHasFunction(m_dllPath, m_functionName, SchematicFolder());
    }
    if (found == m_functionFound) return;
    m_functionFound = found;
    SendOutput(1, NextTriggerId());
}

// Tries the file at the current path without touching m_image or m_module; the trial module is
// freed again on return.
bool CInstExternalDll::CanLoadFromMemory() {
    std::vector<std::uint8_t> bytes;
    if (!ReadDllFile(bytes) || bytes.empty()) return false;
    // Loading runs the entry point; freeing runs it again to detach.
    return LoadModuleFromMemory(bytes.data(), bytes.size()) != nullptr;
}

bool CInstExternalDll::ReadDllFile(std::vector<std::uint8_t>& bytes) {
    for (const CString& candidate : ExternalDllCandidates(m_dllPath, SchematicFolder())) {
        CFile file;
        // The first candidate that opens decides. If it is too large or cannot be read in full,
        // the later ones are not tried.
        if (!file.Open(candidate.GetString(), CFile::modeRead | CFile::shareDenyWrite)) continue;
        const ULONGLONG length = file.GetLength();
        if (length > pe::kMaxImageSize) return false;
        bytes.resize(static_cast<std::size_t>(length));
        // An empty file counts as read, so callers must check for empty bytes themselves. A short
        // read gives false but may leave data in the buffer.
        return length == 0 || file.Read(bytes.data(), static_cast<UINT>(length)) == length;
    }
    return false;
}

CString CInstExternalDll::SchematicFolder() {
    IComponentEngine* synth = GetEngine();
    return synth ? synth->Session().GetSchematicFolder() : CString();
}

// --- Slots

int CInstExternalDll::UserPinCount() const {
    // The comparison keeps the subtraction from going below zero while fewer than the fixed pins
    // exist.
    return m_inputs.size() > kFixedPins ? static_cast<int>(m_inputs.size()) - kFixedPins : 0;
}

// Turns a connector index into a row, or -1 for a fixed or unknown pin. Both the slots and the
// pins are checked, because their numbers can differ until the slots are resized.
int CInstExternalDll::RowOf(WORD index) const {
    if (index < kFixedPins) return -1;
    const int row = index - kFixedPins;
    return static_cast<std::size_t>(row) < m_inputSlots.size() && index < m_inputs.size() ? row : -1;
}

ConnectorTypeId CInstExternalDll::PinType(int row) const {
    const CConnectorIn* input = InputAt(kFixedPins + row);
    return input ? input->GetType() : 0;
}

void CInstExternalDll::SendOutput(int index, TriggerId id) {
    if (CConnectorOut* output = OutputAt(index)) output->Send(id);
}

// Starts with empty rows and zero slots. Frames still in the rows would be dropped without being
// detached from their holders, so FreeSlots has to run first, as it does in LoadData.
void CInstExternalDll::AllocateSlots(int count) {
    CSingleLock lock(&m_mutex, true);
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 0;
    m_inputSlots.assign(size, 0);
    m_outputSlots.assign(size, 0);
    m_rows.clear();
    m_rows.resize(size);
}

void CInstExternalDll::FreeSlots() {
    CSingleLock lock(&m_mutex, true);
    for (SlotRow& row : m_rows) FreeFrame(row);
    m_rows.clear();
    m_inputSlots.clear();
    m_outputSlots.clear();
}

void CInstExternalDll::ResizeSlots() {
    // Pins the editor inserted take the places of user pins.
    for (std::size_t i = kFixedPins; i < m_inputs.size(); ++i)
        m_inputs[i]->SetOffset(0, static_cast<std::int16_t>(2 * i + 3));
    for (std::size_t i = kFixedPins; i < m_outputs.size(); ++i)
        m_outputs[i]->SetOffset(kUserOutputX, static_cast<std::int16_t>(2 * i + 3));
    CSingleLock lock(&m_mutex, true);
    const std::size_t wanted = static_cast<std::size_t>(UserPinCount());
    // Rows about to be cut off give up their frames first, since resize alone would not tell the
    // bridge. The remaining rows keep their values.
    for (std::size_t row = wanted; row < m_rows.size(); ++row) FreeFrame(m_rows[row]);
    m_rows.resize(wanted);
    m_inputSlots.resize(wanted, 0);
    m_outputSlots.resize(wanted, 0);
}

// Empties a row but keeps its place. A Value pin gets a new frame with the next samples that
// arrive.
void CInstExternalDll::ClearSlot(int row) {
    CSingleLock lock(&m_mutex, true);
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
    SlotRow& slotRow = m_rows[static_cast<std::size_t>(row)];
    FreeFrame(slotRow);
    // Swapping with an empty vector gives the memory back at once.
    std::vector<std::uint8_t>().swap(slotRow.block);
    m_inputSlots[static_cast<std::size_t>(row)] = 0;
    m_outputSlots[static_cast<std::size_t>(row)] = 0;
}

void CInstExternalDll::InsertSlot(int row) {
    CSingleLock lock(&m_mutex, true);
    // Out-of-range rows are clamped: with 3 rows, -1 inserts at 0 and 9 at the end.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(row, 0)), m_rows.size());
    // The rows behind are moved and not copied, so the addresses their slots hold stay valid. All
    // three arrays get the new entry at the same place to stay in step.
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), SlotRow{});
    m_inputSlots.insert(m_inputSlots.begin() + static_cast<std::ptrdiff_t>(at), 0);
    m_outputSlots.insert(m_outputSlots.begin() + static_cast<std::ptrdiff_t>(at), 0);
}

void CInstExternalDll::EraseSlot(int row) {
    CSingleLock lock(&m_mutex, true);
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return;
    // Detaches the frame through the bridge before the row disappears; erasing alone would skip
    // that.
    ClearSlot(row);
    m_rows.erase(m_rows.begin() + row);
    m_inputSlots.erase(m_inputSlots.begin() + row);
    m_outputSlots.erase(m_outputSlots.begin() + row);
}

void CInstExternalDll::ClearOutputs() {
    CSingleLock lock(&m_mutex, true);
    // The held values go before the slots are zeroed and before any caller frees the library,
    // since they may use its memory.
    for (HeldPinValue& held : m_held) held.Clear();
    std::fill(m_outputSlots.begin(), m_outputSlots.end(), 0);
    // A Value pin's output is its frame, which stays.
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].frame) m_outputSlots[row] = SlotOfPointer(m_rows[row].frame->SlotPointer());
}

// The holder lets go of the samples and is then given back to the bridge, so that it never points
// at freed memory. Without a bridge only the frame itself is dropped.
void CInstExternalDll::FreeFrame(SlotRow& row) {
    if (!row.frame) return;
    if (IFrameValueBridge* bridge = GetFrameValueBridge(); bridge && row.frame->GetHolder()) {
        bridge->AttachFrame(*row.frame->GetHolder(), nullptr, 0);
        bridge->ReleaseFrameHolder(*row.frame->GetHolder());
    }
    row.frame.reset();
}

HeldPinValue& CInstExternalDll::HeldFor(WORD index) {
    // Entries are addressed by connector index and not by row, and are added on demand: index 9
    // with 4 entries grows the list to 10.
    if (m_held.size() <= index) m_held.resize(static_cast<std::size_t>(index) + 1);
    return m_held[index];
}
