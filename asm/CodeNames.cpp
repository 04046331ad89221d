/*
 * Constant tables of names; each array's size is also declared in the header, so adding a name
 * changes the count in both.
 */
#include "asm/CodeNames.h"

const std::array<const char*, 13> PredefinedCodeNames = {
    "_CHANNEL_GATE_OFFSET", "_CHANNEL_TRIGGER_OFFSET", "_SAMPLE_POS_OFFSET", "_FRAME_POS_OFFSET",
    "_CHANNEL_MASK_OFFSET", "_CHANNEL_GLOBAL_ID_OFFSET", "_IS_POLY_PROCESS", "_PI", "_DPI", "_E", "_DE",
    "_SQRT2", "_DSQRT2",
};

const std::array<const char*, 8> WaveTableNames = {
    "sine", "dsine", "cosine", "dcosine", "sawtooth", "dsawtooth", "triangle", "dtriangle",
};
