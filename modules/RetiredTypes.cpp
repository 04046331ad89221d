/*
 * Leads from the id of a retired component type to the resource of its replacement module and the
 * shape of its old record. One table sorted by type id answers FindRetiredType; a second, keyed by
 * resource, answers how far a replacement is known and which component it holds. A caller takes
 * the row of an id first and passes the row's resource on to ReplacementKindOf and
 * ReplacementComponent. Both tables are constant, and each lookup has a fallback for values that
 * are not listed, so none reports an error.
 */
#include "modules/RetiredTypes.h"

#include <algorithm>

namespace {

// Keep the rows in ascending typeId order, because FindRetiredType searches by halving. Resources
// may repeat: types 120, 121 and 124 share 4537, yet only 120 has an old record to read. The
// fourth column counts only for OldRecord::Bytes and the fifth only for OldRecord::Inner; other
// rows hold 0 there.
constexpr RetiredType kRetiredTypes[] = {
    {7, 4549, OldRecord::Nothing, 0, 0},
    {13, 4517, OldRecord::Nothing, 0, 0},
    {19, 4572, OldRecord::Nothing, 0, 0},
    {26, 4553, OldRecord::Bytes, 8, 0},
    {28, 4515, OldRecord::Nothing, 0, 0},
    {31, 4500, OldRecord::Nothing, 0, 0},
    {34, 4552, OldRecord::Nothing, 0, 0},
    {37, 4573, OldRecord::Nothing, 0, 0},
    {45, 4518, OldRecord::Nothing, 0, 0},
    {46, 4519, OldRecord::Nothing, 0, 0},
    {47, 4523, OldRecord::Nothing, 0, 0},
    {48, 4553, OldRecord::Bytes, 8, 0},
    {49, 4529, OldRecord::Nothing, 0, 0},
    {50, 4501, OldRecord::Bytes, 24, 0},
    {51, 4564, OldRecord::Bytes, 8, 0},
    {52, 4565, OldRecord::Nothing, 0, 0},
    {68, 4530, OldRecord::Nothing, 0, 0},
    {71, 4502, OldRecord::Bytes, 12, 0},
    {79, 4523, OldRecord::Nothing, 0, 0},
    {87, 4580, OldRecord::Inner, 0, 350},
    {120, 4537, OldRecord::TwoIntBlocks, 0, 0},
    {121, 4537, OldRecord::Nothing, 0, 0},
    {124, 4537, OldRecord::Nothing, 0, 0},
    {126, 4570, OldRecord::Nothing, 0, 0},
    {141, 4567, OldRecord::Nothing, 0, 0},
    {146, 4556, OldRecord::Inner, 0, 1191},
    {156, 4527, OldRecord::EightByteBlocks, 0, 0},
    {159, 4514, OldRecord::Nothing, 0, 0},
    {163, 4562, OldRecord::Nothing, 0, 0},
    {175, 4531, OldRecord::Nothing, 0, 0},
    {176, 4532, OldRecord::Nothing, 0, 0},
    {177, 4535, OldRecord::Nothing, 0, 0},
    {178, 4561, OldRecord::Nothing, 0, 0},
    {179, 4520, OldRecord::Nothing, 0, 0},
    {182, 4581, OldRecord::Inner, 0, 350},
    {183, 4528, OldRecord::Nothing, 0, 0},
    {184, 4507, OldRecord::Nothing, 0, 0},
    {185, 4509, OldRecord::Nothing, 0, 0},
    {186, 4508, OldRecord::Nothing, 0, 0},
    {191, 4526, OldRecord::Nothing, 0, 0},
    {192, 4525, OldRecord::Nothing, 0, 0},
    {201, 4500, OldRecord::Nothing, 0, 0},
    {204, 4550, OldRecord::Nothing, 0, 0},
    {217, 4515, OldRecord::Nothing, 0, 0},
    {260, 4533, OldRecord::Nothing, 0, 0},
    {261, 4571, OldRecord::Nothing, 0, 0},
    {276, 4566, OldRecord::Nothing, 0, 0},
    {279, 4534, OldRecord::Nothing, 0, 0},
    {284, 4524, OldRecord::Nothing, 0, 0},
    {341, 4540, OldRecord::Nothing, 0, 0},
    {342, 4541, OldRecord::Nothing, 0, 0},
    {349, 4542, OldRecord::Nothing, 0, 0},
    {363, 4545, OldRecord::Nothing, 0, 0},
    {366, 4579, OldRecord::Nothing, 0, 0},
    {368, 4521, OldRecord::Nothing, 0, 0},
    {370, 4569, OldRecord::Nothing, 0, 0},
    {377, 4512, OldRecord::Nothing, 0, 0},
    {379, 4543, OldRecord::Nothing, 0, 0},
    {427, 4568, OldRecord::Nothing, 0, 0},
    {442, 4551, OldRecord::Nothing, 0, 0},
    {443, 4582, OldRecord::Nothing, 0, 0},
    {452, 4544, OldRecord::Nothing, 0, 0},
    {461, 4516, OldRecord::Nothing, 0, 0},
    {471, 4513, OldRecord::Nothing, 0, 0},
    {479, 4557, OldRecord::Inner, 0, 1195},
    {480, 4558, OldRecord::Inner, 0, 1196},
    {482, 4511, OldRecord::Nothing, 0, 0},
    {491, 4510, OldRecord::Nothing, 0, 0},
    {503, 4560, OldRecord::Inner, 0, 1197},
    {504, 4559, OldRecord::Inner, 0, 1198},
    {516, 4576, OldRecord::Nothing, 0, 0},
    {517, 4578, OldRecord::Nothing, 0, 0},
    {518, 4577, OldRecord::Nothing, 0, 0},
    {519, 4522, OldRecord::Nothing, 0, 0},
    {526, 4574, OldRecord::ByteFrom115, 0, 0},
    {527, 4538, OldRecord::Nothing, 0, 0},
    {528, 4546, OldRecord::Nothing, 0, 0},
    {538, 4575, OldRecord::Bytes, 4, 0},
    {540, 4536, OldRecord::Nothing, 0, 0},
    {560, 4539, OldRecord::Nothing, 0, 0},
    {581, 4503, OldRecord::Nothing, 0, 0},
    {582, 4504, OldRecord::Nothing, 0, 0},
    {591, 4554, OldRecord::Nothing, 0, 0},
    {601, 4563, OldRecord::Nothing, 0, 0},
    {608, 4546, OldRecord::Nothing, 0, 0},
    {621, 4538, OldRecord::Nothing, 0, 0},
    {640, 4505, OldRecord::Nothing, 0, 0},
    {644, 4506, OldRecord::Nothing, 0, 0},
    {657, 4548, OldRecord::Nothing, 0, 0},
    {660, 4547, OldRecord::Nothing, 0, 0},
    {1190, 4555, OldRecord::Nothing, 0, 0},
};

// The typeId 0 is a placeholder that FindRetiredType overwrites. Types 31 and 201 have resource
// 4500 too, so the resource alone does not tell that an id was unlisted.
constexpr RetiredType kDummy{0, kFirstRetiredResource, OldRecord::Nothing, 0, 0};

constexpr struct {
    UINT resource;
    ReplacementKind kind;
    std::int16_t component;
} kKnownReplacements[] = {
    {4556, ReplacementKind::StandInWithInner, 1191}, {4557, ReplacementKind::Full, 1195},
    {4558, ReplacementKind::Full, 1196},             {4559, ReplacementKind::Full, 1198},
    {4560, ReplacementKind::Full, 1197},             {4561, ReplacementKind::StandInWithInner, 1195},
    {4580, ReplacementKind::Full, 350},              {4581, ReplacementKind::Full, 350},
};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const RetiredType> RetiredTypes() { return kRetiredTypes; }

RetiredType FindRetiredType(std::int16_t typeId) {
    // The search yields the first row whose id is not smaller, so a hit must still be compared:
    // for 8 it stops at the row of 13, and for an id above 1190 it gives the end, which must not
    // be read.
    const auto* found = std::lower_bound(std::begin(kRetiredTypes), std::end(kRetiredTypes), typeId,
                                         [](const RetiredType& row, std::int16_t id) { return row.typeId < id; });
    if (found == std::end(kRetiredTypes) || found->typeId != typeId) {
        // The answer carries the id that was asked for, so a caller can still name the unknown
        // type.
        RetiredType dummy = kDummy;
        dummy.typeId = typeId;
        return dummy;
    }
    return *found;
}

ReplacementKind ReplacementKindOf(UINT resource) {
    for (const auto& known : kKnownReplacements)
        if (known.resource == resource) return known.kind;
    return ReplacementKind::StandIn;
}

std::int16_t ReplacementComponent(UINT resource) {
    for (const auto& known : kKnownReplacements)
        if (known.resource == resource) return known.component;
    return 0;
}

const char* ReplacementKindText(ReplacementKind kind) {
    switch (kind) {
    case ReplacementKind::Full:
        return "full";
    case ReplacementKind::StandInWithInner:
        return "stand-in, inner component authored";
    // Leaves the switch for the last return, which also covers a value outside the enumeration.
    case ReplacementKind::StandIn:
        break;
    }
    return "stand-in: connectors and behaviour unknown";
}
