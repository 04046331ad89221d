#pragma once
// A typed end point of a component: the part inputs and outputs share. The connector keeps the
// links that end at it in the order of their stored position at this end; that order decides how
// an input merges its links and in which order an output serves them.
#include <cstdint>
#include <vector>

#include "core/CInst.h"
#include "core/ConnectorTypeIds.h"
#include "core/LinkList.h"
#include "core/ObjectBlock.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class ConnectorTypeRecord;
struct SymbolConnectorEntry;

class CConnectorBase {
public:
    // The connectors of a component share one allocation (CreateConnectorsFromSymbol).
    QM_BLOCK_ALLOCATED
    CConnectorBase(CInst* owner, int index, std::int16_t xOffset, std::int16_t yOffset);
    // The links still listed here are destroyed by the input and output destructors, while the
    // connector can still take them off its list.
    virtual ~CConnectorBase();
    CConnectorBase(const CConnectorBase&) = delete;
    CConnectorBase& operator=(const CConnectorBase&) = delete;

    virtual bool IsInput() const = 0;
    bool IsOutput() const { return !IsInput(); }

    // The label when there is one; inputs and outputs fall back to their symbol entry's name.
    virtual CString GetName() const;
    void SetName(const CString& name) { m_label = name; }
    virtual CString GetDescription() const;

    // The owner's position plus the offset, in grid units; (0, 0) stands in for a missing owner.
    Gdiplus::PointF GetPosition() const;
    Gdiplus::RectF GetRect() const;
    // Relative to the owner's position, in grid units.
    void SetOffset(std::int16_t x, std::int16_t y) {
        m_xOffset = x;
        m_yOffset = y;
    }
    std::int16_t GetXOffset() const { return m_xOffset; }
    std::int16_t GetYOffset() const { return m_yOffset; }

    CInst* GetOwner() const { return m_owner; }
    bool IsOwnedBy(const CInst* component) const { return m_owner == component; }
    // The owner's index in its module as 16 bits; 0 without owner.
    WORD GetOwnerIndex() const;
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }

    // Ids without a record (above 51 included) leave the connector without a type record.
    void SetType(ConnectorTypeId id);
    ConnectorTypeId GetType() const { return m_type; }
    ConnectorTypeId GetPreviousType() const { return m_previousType; }
    bool HasType(ConnectorTypeId id) const { return GetType() == id; }
    void SetTypeRecord(const ConnectorTypeRecord* record);
    const ConnectorTypeRecord* GetTypeRecord() const { return m_typeRecord; }
    // The type's glyph at the point (x, y) plus the connector's offset; nothing without a type record.
    void Draw(Gdiplus::Graphics* graphics, float zoom, float x, float y, bool shadow) const;
    // The type's link colour at that highlight; 0x80000000 without a type record.
    Gdiplus::ARGB GetDrawColor(float highlight) const;

    const LinkList& GetLinks() const { return m_links; }
    virtual void RemoveLink(CLink* link) = 0;

    std::uint64_t GetActivityCount() const { return m_activityCount; }

    // The connector's own value, pulled with a fresh id, as the schematic shows it.
    CString GetValueText();

    virtual bool UsesSoundProcess(CMonoSoundProcess* process, bool isDouble) = 0;

    // The connector's data offset in the stream pass; 0 where it takes no part.
    virtual int R2L_GetOffset(TriggerId passId) = 0;

    // --- Stream probes: the main sound process records one probed location while editing.
    // The record at the data area's probe field, or null: not this process's connector, offset
    // outside the area, or nothing recorded yet. A new location or kind restarts the capture.
    std::uint8_t* GetProbeRecord(CMonoSoundProcess* process, bool isDouble);
    // The 256 samples of each lane, oldest first, and the running minimum and maximum (either may
    // be null). Under the audio mutex; false without engine, main process or record.
    bool GetProbeSamples(float out[4][256], float minimum[4], float maximum[4]);
    bool GetProbeSamplesDouble(double out[4][256], double minimum[4], double maximum[4]);

    // The owner's fresh id; 0 without owner.
    TriggerId NextTriggerId() const;

    // Pulls of the connector's own value: an input merges its links, an output converts its
    // owner's value to the asked type.
    virtual std::int32_t R2L_GetInt(TriggerId id) = 0;
    virtual float R2L_GetFloat(TriggerId id) = 0;
    virtual bool R2L_GetBoolean(TriggerId id) = 0;
    virtual CString R2L_GetString(TriggerId id) = 0;
    virtual std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id) = 0;
    virtual std::vector<float>* R2L_GetFloatArray(TriggerId id) = 0;
    virtual std::vector<CString>* R2L_GetStringArray(TriggerId id) = 0;

protected:
    WORD OwnerIndexArgument() const { return static_cast<WORD>(m_index); }
    // This connector's entry in the owner's symbol; null when there is none.
    const SymbolConnectorEntry* GetSymbolEntry() const;

    // The position of a link at this end: the source position for an output, the target
    // position for an input.
    virtual int StoredPosition(const CLink& link) const = 0;
    virtual void StorePosition(CLink& link, int position) const = 0;

    // The shared link-list steps of inputs and outputs.
    int AppendLink(CLink* link, bool renumber, bool sort);
    void InsertAtStoredPosition(CLink* link);
    void RenumberLinks();
    void DestroyLinks();

    const ConnectorTypeRecord* m_typeRecord = nullptr;
    // The record's id, 0 without a record.
    ConnectorTypeId m_type = 0;
    CInst* m_owner;
    int m_index;
    LinkList m_links;
    CString m_label;
    std::int16_t m_xOffset;
    std::int16_t m_yOffset;
    ConnectorTypeId m_previousType = 0;
    std::uint64_t m_activityCount = 0;
};
