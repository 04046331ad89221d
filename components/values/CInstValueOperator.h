#pragma once
// The base of the small value operators: how a pull reuses the last value and how a trigger
// passes on. A subclass writes only its operation; those that answer other kinds than float
// compute on every pull and use the base for the trigger rule only.
#include <cstdint>

#include "core/CInst.h"

class CInstValueOperator : public CInst {
public:
    enum class Caching {
        // Every pull computes; each trigger id passes on once.
        None,
        // A pull with the cached id reuses the value, a pull with another computes again (the cached
        // id stays); a new trigger id recomputes and passes on.
        PerPullId,
        // Only the first pull computes; afterwards only a new trigger id (or input 0 losing its last
        // link) changes the value.
        UntilTrigger,
        // A new pull id computes again only while a value fans out over several links.
        FanOut,
        // Every pull computes; every trigger passes on, repeated ids included.
        EveryTrigger,
    };

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnInputLinksChanged(WORD index) override;

protected:
    CInstValueOperator(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, Caching caching);

    // The value a pull with this id answers, by the caching rule.
    float CachedValue(TriggerId id);
    // The operation of a float operator over its inputs pulled with the id.
    virtual float Compute(TriggerId id);

    // An unlinked or missing input reads 0, false or the empty string.
    float PullFloat(int input, TriggerId id);
    std::int32_t PullInt(int input, TriggerId id);
    bool PullBoolean(int input, TriggerId id);
    CString PullString(int input, TriggerId id);
    void SendOn(TriggerId id);

private:
    static constexpr TriggerId kNeverComputed = static_cast<TriggerId>(-2);
    static constexpr TriggerId kNeverPassed = static_cast<TriggerId>(-1);

    Caching m_caching;
    // The id of the last computation, or the last id passed on by operators that do not cache.
    TriggerId m_cacheId;
    TriggerId m_pullId = kNeverPassed;
    float m_value = 0;
};

class CInstFloatOperator : public CInstValueOperator {
public:
    float R2L_GetFloat(TriggerId id, WORD index) override;

protected:
    using CInstValueOperator::CInstValueOperator;
};

// Integer operators compute on every pull and pass each trigger id on once.
class CInstIntOperator : public CInstValueOperator {
public:
    CInstIntOperator(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

protected:
    // One-input operators ignore b.
    virtual std::int32_t Apply(std::int32_t a, std::int32_t b) const = 0;
};
