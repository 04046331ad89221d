#pragma once
// What the bus group and the bus end share: the member names read from input 0, one member
// connector per name (inputs of the group, outputs of the end) kept in a growing list whose
// connectors wait in its pool, links and all, while no name needs them, the resizable body with a
// label per member, and the record (member count as a byte, body width).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CString.h"

// Splits a names text at commas and line ends, white space cut around each name; an empty text
// gives no names, two commas in a row an empty name between them.
std::vector<CString> ParseBusMemberNames(const CString& text);

// The text of a member label that fits the room (grid units): the whole text, else the longest
// start of it followed by "...", else empty.
CString FitBusMemberLabel(Gdiplus::Graphics* graphics, const CString& text, float room, bool outputSide);

template <typename Connector>
class BusComponent : public CInst {
public:
    // A count byte stores the members; further names get no connector.
    static constexpr std::size_t kMaxMembers = 255;
    static constexpr const char* kNotApplicable = "*not applicable";

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void Resize(float width, float height) override;
    bool IsResizable() override { return true; }

    // Parsed on first use.
    const std::vector<CString>& GetMemberNames();
    float GetWidth() const { return m_width; }
    std::size_t GetMemberConnectorCount() const { return m_members.Count() - m_firstMember; }
    std::size_t GetSpareCount() const { return m_members.PoolSize(); }

protected:
    BusComponent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, std::size_t firstMember,
                 float minimumBodyRows);

    void ParseNames();
    void ParseNamesIfNeeded() {
        if (!m_namesParsed) ParseNames();
    }
    // Members that have both a name and a connector.
    std::size_t NamedMemberCount() const { return std::min(m_names.size(), GetMemberConnectorCount()); }
    Connector& Member(std::size_t k) const { return *m_members.At(m_firstMember + k); }
    // Parse, rebuild, trim when asked, apply names and types.
    void RefreshMembers(bool trim);
    void RebuildMembers();
    void TrimMembers() { m_members.PoolUnlinkedAbove(m_firstMember + m_names.size()); }
    // The engine's stream code built again under the audio mutex, unless an update bracket holds
    // recompiles back; nothing without an engine.
    void RecompileEngine();
    // Every output renumbered at x = (int) width.
    void PlaceOutputs();
    // The type a linked member takes back from its links; 0 when they name none.
    virtual ConnectorTypeId LinkedType(Connector& member) = 0;
    virtual void ApplyMemberNames() = 0;
    virtual void OnNamesParsed() {}

    std::vector<CString> m_names;
    bool m_namesParsed = false;
    float m_width;
    GrowingConnectorList<Connector> m_members;

private:
    float SymbolBodyWidth() const;

    std::size_t m_firstMember;
    float m_minimumBodyRows;
};

extern template class BusComponent<CConnectorIn>;
extern template class BusComponent<CConnectorOut>;
