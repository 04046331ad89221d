#pragma once
// The demo's synth voice in the DSP code language: a plucked saw, four notes a second, each a
// fifth above the one before and folded down two octaves above 880 Hz; a one-pole low-pass that
// closes as each note decays. Written for 44.1 kHz.
namespace qm::demo {

constexpr int kVoiceSampleRate = 44100;

inline const char* const kVoiceCode =
    "streamout left, right;\r\n"
    "float phase, inc, env, lp, t, step, wrap, saw, cutoff, y;\r\n"
    "stage(0) { inc = 110 / 44100; env = 1; t = 0; }\r\n"
    "t = t + 1;\r\n"
    "step = t >= 11025;\r\n"
    "t = t - (step & 11025);\r\n"
    "env = env * 0.99988 + (step & (1 - env));\r\n"
    "inc = inc + (step & (inc * 0.4983));\r\n"
    "wrap = inc > 0.0201;\r\n"
    "inc = inc - (wrap & (inc * 0.75));\r\n"
    "phase = phase + inc;\r\n"
    "phase = phase - ((phase >= 1) & 1);\r\n"
    "saw = phase * 2 - 1;\r\n"
    "cutoff = 0.02 + 0.25 * env;\r\n"
    "lp = lp + cutoff * (saw - lp);\r\n"
    "y = lp * env * 0.3;\r\n"
    "left = y;\r\n"
    "right = y;\r\n";

}  // namespace qm::demo
