#pragma once
// Pieces of the built-in texts of the wave read and write primitives. Indexes are clamped with
// packed minimum and maximum before one conversion to the nearest integer (halves to even), so a
// NaN index reads or writes frame 0 and no index leaves the frames the "mem" block announces.
#include <string>

// The float index of the stream `index` clamped to [0, limit] (limit an operand of four floats),
// converted and stored in the int variable `target`. Uses xmm0.
std::string ClampedIndexCode(const char* index, const char* limit, const char* target);
// Lane k of the outputs from the samples at rcx, the frame index in the int variable `indexes`:
// "mono" copies sample i to both outputs, otherwise samples 2i and 2i + 1. Uses rax and xmm1.
std::string ReadLaneCode(const char* indexes, int lane, bool mono);
// Stores lane k of the stream `value` (and of `right` when given: the frame is a pair) at rcx
// when lane k of the int variable "iMask" is set; the index is in "iTmp". Jumps to `skip` when
// the lane is not written. Uses rax and xmm1.
std::string WriteLaneCode(int lane, const char* value, const char* right, const std::string& skip);
