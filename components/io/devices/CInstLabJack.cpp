/*
 * Connects a LabJack U3 to the component's inputs and outputs and draws its lines. Connect opens
 * the device and passes it the values waiting at the inputs; after that Tick polls it and fires
 * the outputs whose values changed. The two Apply methods parse text into a configuration for
 * m_device, then retype the connectors from what the device reports back, so the masks, pin offset
 * and counts held there are the shared state that pulls, polling and drawing all read. Apart from
 * the connect input, triggers have no effect until a connection stands.
 */
#include "components/io/devices/CInstLabJack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ResourceBitmaps.h"
#include "core/SynthWindowLink.h"
#include "platform/StringUtils.h"
#include "platform/drivers/DriverLibraries.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr WORD kConnectIn = 0;
constexpr WORD kAddressIn = 1;
constexpr WORD kLineTextIn = 2;
constexpr WORD kApplyLinesIn = 3;
constexpr WORD kPinOffsetIn = 4;
constexpr WORD kTimerTextIn = 5;
constexpr WORD kCountersIn = 6;
constexpr WORD kApplyTimersIn = 7;
constexpr WORD kResetIn = 8;
constexpr WORD kFirstDacIn = 9;
constexpr WORD kConnectedOut = 0;
constexpr WORD kTemperatureOut = 1;
constexpr UINT kFramedBodyBitmap = 6003;
constexpr int kChannels = CLabJackDevice::kChannels;

// The range test comes first, because shifting a 32-bit value by a negative count or by 32 and
// more is undefined.
bool Has(std::uint32_t mask, int channel) { return channel >= 0 && channel < 32 && (mask >> channel) & 1u; }

// Floats differ when either is NaN.
bool Differs(float a, float b) { return std::isnan(a) || std::isnan(b) || a != b; }

// The integer after a token's first two characters.
std::int32_t NumberAfterTwo(const std::string_view token) {
    return token.size() > 2 ? LeadingDecimalInteger(std::string(token.substr(2)).c_str()) : 0;
}

// Three names map to fixed channel numbers, and other text is read as a number. The clamp keeps
// the cast from wrapping: "40000" gives 32767.
std::int16_t NegativeChannelFor(std::string_view text) {
    if (text == "SP") return 32;
    if (text == "SE") return 31;
    if (text == "VR") return 30;
    return static_cast<std::int16_t>(std::clamp(LeadingDecimalInteger(std::string(text).c_str()), -32768, 32767));
}

// Pairs the start of a timer field with the mode number that ApplyTimerConfig hands to the device.
struct TimerKeyword {
    const char* keyword;
    int mode;
};
// A keyword that begins another comes after it.
constexpr TimerKeyword kTimerKeywords[] = {
    {"PWM16", 0},          {"PWM8", 1},          {"RISINGEDGES32", 2},  {"FALLINGEDGES32", 3},
    {"DUTYCYCLE", 4},      {"FIRMCOUNTERDEBOUNCE", 6}, {"FIRMCOUNTER", 5}, {"FREQOUT", 7},
    {"QUAD", 8},           {"TIMERSTOP", 9},     {"SYSTIMERLOW", 10},   {"SYSTIMERHIGH", 11},
    {"RISINGEDGES16", 12}, {"FALLINGEDGES16", 13},
};

}  // namespace

CInstLabJack::CInstLabJack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstLabJack(typeId, synth, parent, x, y, true) {}

// The flag reaches both the device and FirstConfigurableChannel, which shifts the whole mapping
// between line inputs and channels.
CInstLabJack::CInstLabJack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, bool fixedAnalog)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y), m_fixedAnalog(fixedAnalog), m_device(fixedAnalog) {
    AddToAfterLoadList();
}

CInstLabJack::~CInstLabJack() = default;

CInstLabJackLV::CInstLabJackLV(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstLabJack(typeId, synth, parent, x, y, false) {}

// With fixed analog channels input 11 is channel 4, input 26 is channel 19 and input 27 gives -1.
// Without them input 11 is channel 0.
int CInstLabJack::ChannelOfInput(WORD index) const {
    if (index < kFirstLineIn) return -1;
    const int channel = index - kFirstLineIn + FirstConfigurableChannel();
    return channel < kChannels ? channel : -1;
}

// The reverse of ChannelOfInput, valid from FirstConfigurableChannel upwards. With fixed analog
// channels, channel 3 would give 11 + 3 - 4 = 10, which is a DAC input.
WORD CInstLabJack::InputOfChannel(int channel) const {
    return static_cast<WORD>(kFirstLineIn + channel - FirstConfigurableChannel());
}

void CInstLabJack::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstLabJack::Redraw() {
    if (IComponentEngine* engine = GetEngine(); engine && IsInCurrentModule()) engine->Window().InvalidateComponent(this);
}

// --- Connecting

void CInstLabJack::Connect() {
    if (m_device.IsOpen()) return;
    if (!LoadLabJackDlls(true, true)) return;
    const TriggerId id = NextTriggerId();
    m_device.Close();
    CConnectorIn* address = InputAt(kAddressIn);
    const CString text = address ? address->R2L_GetString(id) : CString();
    if (!m_device.Open(text.View())) return;
    // Set before the inputs are triggered, because L2R_TriggerId drops everything but a connect
    // while this is false.
    m_connected = true;
    // Starts at the first DAC input, so the DAC and line values already present reach the device.
    // The configuration inputs lie below it and have to be triggered separately after connecting.
    for (std::size_t input = kFirstDacIn; input < GetInputCount(); ++input)
        if (CConnectorIn* in = InputAt(static_cast<WORD>(input))) in->L2R_TriggerId(id);
    Fire(kConnectedOut, id);
}

// Clears the flag along with the device, so the next Tick sees no difference and output 0 does not
// fire.
void CInstLabJack::Stop() {
    CInstIOComponentTickerBase::Stop();
    m_device.Close();
    m_connected = false;
}

void CInstLabJack::Tick() {
    // Catches a device that closed by itself. Copying the state before firing gives one trigger
    // per change and lets a receiver pull the new value.
    if (m_device.IsOpen() != m_connected) {
        m_connected = m_device.IsOpen();
        Fire(kConnectedOut, NextTriggerId());
    }
    if (m_device.IsOpen()) PollAndNotify();
}

// Triggers every output once, so that receivers pull the starting values.
void CInstLabJack::OnLoaded() {
    CInstIOComponentTickerBase::OnLoaded();
    const TriggerId id = NextTriggerId();
    for (std::size_t output = 0; output < GetOutputCount(); ++output) Fire(static_cast<WORD>(output), id);
}

// Wiring the connect input must not open the device by itself, and an input left without links has
// nothing new to deliver.
bool CInstLabJack::TriggersOnLinkChange(WORD index) { return index != kConnectIn && ConnectorHasLinks(index); }

// --- Pulls

int CInstLabJack::TimerCounterIndexOf(int channel) const {
    const int timers = m_device.GetTimerCount();
    const int k = channel - m_device.GetPinOffset();
    if (k < 0 || k >= timers + m_device.GetCounterCount()) return -1;
    return k < timers ? k : k - timers + 2 + (m_device.IsCounterOneOnly() ? 1 : 0);
}

bool CInstLabJack::R2L_GetBoolean(TriggerId, WORD index) {
    if (index == kConnectedOut) return m_connected;
    if (index < kFirstLineOut) return false;
    // The device returns an empty optional for a channel without a digital value, which reads as
    // false here.
    return m_device.GetDigital(index - kFirstLineOut).value_or(false);
}

float CInstLabJack::R2L_GetFloat(TriggerId, WORD index) {
    if (index == kTemperatureOut) return m_device.GetTemperature();
    if (index < kFirstLineOut) return 0;
    return m_device.GetAnalog(index - kFirstLineOut).value_or(0.0f);
}

std::int32_t CInstLabJack::R2L_GetInt(TriggerId, WORD index) {
    if (index < kFirstLineOut) return 0;
    const int counter = TimerCounterIndexOf(index - kFirstLineOut);
    return counter < 0 ? 0 : m_device.GetTimerCounter(counter).value_or(0);
}

// --- Inputs

void CInstLabJack::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kConnectIn) {
        Connect();
        return;
    }
    if (!m_connected) return;
    auto input = [this](WORD i) { return InputAt(i); };
    switch (index) {
    case kApplyLinesIn: ApplyLineConfig(input(kLineTextIn)->R2L_GetString(id)); return;
    case kApplyTimersIn:
        ApplyTimerConfig(input(kTimerTextIn)->R2L_GetString(id), input(kCountersIn)->R2L_GetInt(id),
                         input(kPinOffsetIn)->R2L_GetInt(id));
        return;
    case kResetIn: {
        const std::int32_t v = input(kResetIn)->R2L_GetInt(id);
        // Values 1 to 4 select one of the four reset flags; any other value sets none of them.
        m_device.RequestTimerCounterReset(v == 1, v == 2, v == 3, v == 4);
        return;
    }
    case kFirstDacIn:
    case kFirstDacIn + 1: m_device.SetDac(index - kFirstDacIn, input(index)->R2L_GetFloat(id)); return;
    default: break;
    }
    const int channel = ChannelOfInput(index);
    if (channel < 0) return;
    CConnectorIn* line = input(index);
    // RetypeLines gives the plain boolean type to digital output lines alone, so the connector
    // type tells whether this line may be driven. Triggers on analog, digital input and timer
    // lines end here.
    if (line && line->GetType() == connector_types::kBoolean) m_device.SetDigital(channel, line->R2L_GetBoolean(id));
}

// --- Configurations

void CInstLabJack::RetypeLines(int first, int last, bool timerLinesToo) {
    const std::uint32_t analog = m_device.GetAnalogMask();
    const std::uint32_t inputs = m_device.GetInputMask();
    for (int channel = std::max(first, FirstConfigurableChannel()); channel <= last && channel < kChannels; ++channel) {
        CConnectorIn* in = InputAt(InputOfChannel(channel));
        CConnectorOut* out = OutputAt(static_cast<WORD>(kFirstLineOut + channel));
        if (!in || !out) continue;
        const bool analogInput = Has(inputs, channel) && Has(analog, channel);
        // Tested before the masks, because a timer or counter line yields an integer whatever its
        // mask bits say. A line configuration leaves such lines alone; a timer configuration
        // passes timerLinesToo to retype them.
        if (TimerCounterIndexOf(channel) >= 0) {
            if (!timerLinesToo) continue;
            in->SetType(analogInput ? connector_types::kGreyFloat : connector_types::kGreyBoolean);
            out->SetType(connector_types::kInt);
        } else if (!Has(inputs, channel)) {
            in->SetType(connector_types::kBoolean);
            out->SetType(connector_types::kGreyBoolean);
        } else if (analogInput) {
            in->SetType(connector_types::kGreyFloat);
            out->SetType(connector_types::kFloat);
        } else {
            in->SetType(connector_types::kGreyBoolean);
            out->SetType(connector_types::kBoolean);
        }
    }
}

// Changes start from the device's present masks, so lines the text does not name keep their mode.
// For example, "AI4,DO5" sets bit 4 in both masks and clears bit 5 in both.
void CInstLabJack::ApplyLineConfig(const CString& text) {
    std::vector<CString> tokens;
    SplitString(text, tokens, ",", false, false);
    std::uint32_t analog = m_device.GetAnalogMask();
    std::uint32_t inputs = m_device.GetInputMask();
    std::array<std::int16_t, CLabJackDevice::kAnalogChannels> negatives{};
    for (int c = 0; c < CLabJackDevice::kAnalogChannels; ++c) negatives[c] = m_device.GetNegativeChannel(c);
    // Without tokens the default returns: all lines become inputs, with channels 0 to 3 analog
    // (mask 15) on the fixed type and no analog line on the other.
    if (tokens.empty()) {
        analog = m_fixedAnalog ? 15u : 0u;
        inputs = CLabJackDevice::kAllChannels;
    }
    for (const CString& given : tokens) {
        const std::string_view token = given.View();
        if (!token.empty() && token[0] == 'D') {
            // Bounded before it shifts a mask.
            const int n = std::clamp(NumberAfterTwo(token), 0, kChannels - 1);
            analog &= ~(1u << n);
            if (token.size() > 1 && token[1] == 'I')
                inputs |= 1u << n;
            else
                inputs &= ~(1u << n);
            continue;
        }
        int n;
        // In "AI4-SE" the dash is at position 3, so the text between gives channel 4 and its
        // negative channel becomes 31. A number before a dash is clamped to the analog channels,
        // whereas one without a dash is dropped below when it is out of range.
        const std::size_t dash = token.find('-');
        if (dash != std::string_view::npos) {
            const std::string number(dash > 2 ? token.substr(2, dash - 2) : std::string_view());
            n = std::clamp(LeadingDecimalInteger(number.c_str()), 0, CLabJackDevice::kAnalogChannels - 1);
            const std::string_view negative = token.substr(dash + 1);
            if (!negative.empty()) negatives[n] = NegativeChannelFor(negative);
        } else {
            n = NumberAfterTwo(token);
        }
        if (n >= 0 && n < CLabJackDevice::kAnalogChannels) {
            analog |= 1u << n;
            inputs |= 1u << n;
        }
    }
    if (analog == m_device.GetAnalogMask() && inputs == m_device.GetInputMask()) return;
    m_device.ConfigureChannels(analog, inputs, negatives);
    // Runs after ConfigureChannels, since the types are taken from the masks the device now holds.
    RetypeLines(FirstConfigurableChannel(), kChannels - 1, false);
    Redraw();
}

// The first keyword in table order that the field starts with wins. Without a match the result is
// 0, the same as for "PWM16".
int CInstLabJack::LabJackTimerMode(const CString& field) {
    for (const TimerKeyword& keyword : kTimerKeywords)
        if (field.View().starts_with(keyword.keyword)) return keyword.mode;
    return 0;
}

// The clock is chosen by prefix, and a slash selects the variant with a divisor. "48/10" gives
// code 26 with divisor 10, "12" gives 21 without one, and "48/300" has its divisor limited to 255.
int CInstLabJack::ClockCode(const CString& field, int& divisor, bool& divisorInUse) {
    const std::string_view text = field.View();
    divisor = 0;
    divisorInUse = false;
    const std::size_t slash = text.size() > 1 ? text.find('/', 1) : std::string_view::npos;
    const bool withDivisor = slash != std::string_view::npos;
    if (withDivisor && slash + 1 < text.size()) {
        divisor = std::clamp(LeadingDecimalInteger(std::string(text.substr(slash + 1)).c_str()), 0, 255);
        divisorInUse = true;
    }
    // Longer prefixes stand first, because "48" also begins with "4" and "12" with "1".
    const struct {
        const char* prefix;
        int without, with;
    } codes[] = {{"48", 22, 26}, {"4", 20, 24}, {"12", 21, 25}, {"1", 20, 23}};
    for (const auto& code : codes)
        if (text.starts_with(code.prefix)) return withDivisor ? code.with : code.without;
    return 20;
}

// The text holds the timer count, the clock, then a mode and a value for each timer.
// "2,48/10,PWM8,100,QUAD,0" gives two timers, clock code 26, divisor 10, modes 1 and 8, and values
// 100 and 0.
void CInstLabJack::ApplyTimerConfig(const CString& text, std::int32_t counterInput, std::int32_t pinOffsetInput) {
    int counters = std::clamp(counterInput, 0, 2);
    const int pinOffset = std::clamp(pinOffsetInput, 4, 8);
    std::vector<CString> fields;
    SplitString(text, fields, ",", false, false);
    // At most two timers are taken, and the count then drops until the fields suffice, as n timers
    // need 2n + 2. "2,48,PWM8,100" has four fields where two timers need six, so one timer
    // remains. This also keeps the field accesses below in range.
    int timers = fields.empty() ? 0 : std::min(LeadingDecimalInteger(fields[0].GetString()), 2);
    if (timers < 1) timers = 0;
    while (timers > 0 && fields.size() < static_cast<std::size_t>(2 * timers + 2)) --timers;
    int clock = 20;
    int divisor = 0;
    bool divisorInUse = false;
    std::array<long, 2> modes{};
    std::array<double, 2> values{};
    if (timers > 0) {
        clock = ClockCode(fields[1], divisor, divisorInUse);
        for (int t = 0; t < timers; ++t) {
            modes[t] = LabJackTimerMode(fields[2 + 2 * t]);
            values[t] = LeadingDecimalInteger(fields[3 + 2 * t].GetString());
        }
    }
    // A divisor leaves room for one counter, so a request for two is reduced before the device
    // sees it.
    if (divisorInUse && counters > 1) counters = 1;
    m_device.ConfigureTimersCounters(timers, counters, pinOffset, clock, divisor, modes, values, divisorInUse);
    // Covers every line a timer or counter can occupy, so lines released by the new configuration
    // get their ordinary types back. On the fixed type that is 4 to 11: the highest offset, 8,
    // plus two timers and two counters ends at channel 11.
    RetypeLines(m_fixedAnalog ? 4 : 0, m_fixedAnalog ? 11 : kChannels - 1, true);
    Redraw();
}

// --- Polling

void CInstLabJack::PollAndNotify() {
    m_device.Update();
    const TriggerId id = NextTriggerId();
    const float temperature = m_device.GetTemperature();
    // A NaN reading counts as different even from the last NaN, so it fires on each poll while it
    // lasts.
    if (Differs(temperature, m_sentTemperature)) {
        m_sentTemperature = temperature;
        Fire(kTemperatureOut, id);
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        const WORD output = static_cast<WORD>(kFirstLineOut + channel);
        const bool digital = m_device.GetDigital(channel).value_or(false);
        if (digital != m_sentDigital[channel]) {
            m_sentDigital[channel] = digital;
            Fire(output, id);
            // One trigger per channel and poll is enough, since the receiver pulls the value it
            // wants. An analog or counter change skipped here still differs from its sent value,
            // so a later poll reports it.
            continue;
        }
        const float analog = m_device.GetAnalog(channel).value_or(0.0f);
        if (Differs(analog, m_sentAnalog[channel])) {
            m_sentAnalog[channel] = analog;
            Fire(output, id);
            continue;
        }
        const int counter = TimerCounterIndexOf(channel);
        if (counter < 0) continue;
        const std::int32_t value = m_device.GetTimerCounter(counter).value_or(0);
        // Indexed by timer or counter and not by channel, so the sent value stays with its counter
        // when the pin offset moves it to another line.
        if (value != m_sentTimerCounter[counter]) {
            m_sentTimerCounter[counter] = value;
            Fire(output, id);
        }
    }
}

// --- Drawing

void CInstLabJack::Draw(Graphics* graphics, float x, float y, float zoom, const RectF*) {
    if (zoom == 0 || !m_symbol || !graphics) return;
    const float z = zoom;
    if (ComponentShadowFlag) DrawSymbolAndConnectors(graphics, x, y, zoom);
    m_symbol->Draw(graphics, zoom, x, y, false);
    const RectF& body = m_symbol->m_bodyRect;
    if (HasFramedBody())
        DrawTexturedFrame(graphics, kFramedBodyBitmap, ScaleRectF(RectF(x, y, body.Width - 2, body.Height), zoom, true),
                          zoom);
    const float width = body.Width;
    const Font font(u"Arial", 1.1f * z, FontStyleRegular, UnitPixel);
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    SolidBrush cover{Color(0xA0606060)};
    SolidBrush tagFill{Color(0xFF808080)};
    SolidBrush white{Color(0xFFFFFFFF)};
    SolidBrush numbers{Color(0xFF8C8C8C)};
    const int pinOffset = m_device.GetPinOffset();
    const int timers = m_device.GetTimerCount();
    const bool divisor = m_device.IsCounterOneOnly();
    // Fixed analog channels have no line input, so their row is taken from the output connector.
    // The result is still unscaled.
    auto rowTop = [&](int channel) -> float {
        const CConnectorBase* row = channel < FirstConfigurableChannel()
                                        ? static_cast<const CConnectorBase*>(OutputAt(static_cast<WORD>(kFirstLineOut + channel)))
                                        : InputAt(InputOfChannel(channel));
        return row ? y + row->GetYOffset() - 1 : y;
    };
    for (int channel = FirstConfigurableChannel(); channel < kChannels; ++channel) {
        if (!InputAt(InputOfChannel(channel))) continue;
        const float top = rowTop(channel) * z;
        const int counter = TimerCounterIndexOf(channel);
        const bool input = Has(m_device.GetInputMask(), channel);
        if (counter < 0) {
            // Covers the end of the row that does not fit the line's direction: the left one for
            // an input, the right one for an output.
            const float left = input ? x : x + width - 7;
            graphics->FillRectangle(&cover, RectF(left * z, top, 5 * z, 1.9f * z));
            continue;
        }
        // A timer or counter line has its left end covered and gets a tag with its name at the
        // right.
        graphics->FillRectangle(&cover, RectF(x * z, top, 5 * z, 1.9f * z));
        const float left = (x + width - 6.5f) * z;
        const float tagTop = top + 0.2f * z;
        const float height = 1.6f * z;
        const float tagWidth = 5 * z - 0.5f;
        GraphicsPath tag;
        // The arc forms a half circle as the tag's left end, and the lines close it with a square
        // right end.
        tag.AddArc(left, tagTop, height, height, 90, 180);
        tag.AddLine(left + height / 2, tagTop, left + tagWidth, tagTop);
        tag.AddLine(left + tagWidth, tagTop, left + tagWidth, tagTop + height);
        tag.CloseFigure();
        graphics->FillPath(&tagFill, &tag);
        const int k = channel - pinOffset;
        char label[16];
        // Counter numbers start after the timers, and at 1 when just counter one is in use. With
        // two timers at offset 4, channel 6 has k = 2 and shows CTR0, or CTR1 in that case.
        if (k < timers)
            std::snprintf(label, sizeof label, "TIM%d", k);
        else
            std::snprintf(label, sizeof label, "CTR%d", k - timers + (divisor ? 1 : 0));
        const std::u16string text(label, label + std::char_traits<char>::length(label));
        graphics->DrawString(text.c_str(), -1, &font, RectF(left, tagTop, tagWidth, height), &centred, &white);
    }
    // Unlike the loop above, this one includes the fixed analog channels, so all rows are
    // numbered.
    for (int channel = 0; channel < kChannels; ++channel) {
        const std::u16string text = [&] {
            const std::string digits = std::to_string(channel);
            return std::u16string(digits.begin(), digits.end());
        }();
        graphics->DrawString(text.c_str(), -1, &font, RectF(x * z, rowTop(channel) * z, (width - 2) * z, 2 * z), &centred,
                             &numbers);
    }
    // Drawn after the covers and tags, so that the connectors lie on top of them.
    DrawConnectors(graphics, x, y, zoom, false);
    DrawLabel(graphics, x, y, zoom);
}
