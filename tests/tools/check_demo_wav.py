"""Reads the demo's WAV file with Python's own wave module, independently of the engine's reader.

    check_demo_wav.py <demo.wav> <first note's frequency> <seconds it sounds alone> <silent from, seconds>

Checks the format (16-bit stereo at 48 kHz), measures the first note's fundamental from its rising
zero crossings (within 0.5 %), and that every sample from the given time on is exactly 0.
"""
import struct
import sys
import wave


def main(path, expected, alone, silent_from):
    with wave.open(path, "rb") as w:
        if (w.getsampwidth(), w.getnchannels(), w.getframerate()) != (2, 2, 48000):
            return "not 16-bit stereo at 48 kHz: %r" % ((w.getsampwidth(), w.getnchannels(), w.getframerate()),)
        rate = w.getframerate()
        frames = w.getnframes()
        samples = struct.unpack("<%dh" % (frames * 2), w.readframes(frames))
    left = samples[0::2]
    crossings = []
    for i in range(int(0.05 * rate), int(alone * rate)):
        a, b = left[i - 1], left[i]
        if a < 0 <= b:
            crossings.append(i - 1 + (-a) / (b - a))
    if len(crossings) < 10:
        return "only %d rising zero crossings in the first note" % len(crossings)
    measured = (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])
    if abs(measured - expected) > expected * 0.005:
        return "first note at %.2f Hz, expected %.2f Hz" % (measured, expected)
    tail = samples[int(silent_from * rate) * 2:]
    if not tail or any(tail):
        return "the tail from %.2f s is not exactly 0" % silent_from
    print("%s: %.2f s, first note %.2f Hz (expected %.2f), silent from %.2f s"
          % (path, frames / rate, measured, expected, silent_from))
    return None


if __name__ == "__main__":
    error = main(sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]))
    if error:
        print(error, file=sys.stderr)
        sys.exit(1)
