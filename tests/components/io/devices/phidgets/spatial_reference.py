#!/usr/bin/env python3
"""An independent reckoning of the spatial board's orientation estimate, for the table in
CInstPhidgetsSpatialTest.cpp: the tilts and the heading (degrees) after each sample of a sequence,
written from the described procedure without the engine's code. Run it to print the table."""
import math

PI = 3.14159
TWO_PI = 6.28318
FACTOR = 57.295827908797776
WINDOW = 20

# Acceleration (x, y, z) and magnetic field (x, y, z) of each sample.
SAMPLES = [
    ((0.0, 0.0, 1.0), (0.3, 0.1, -0.4)),
    ((0.1, 0.05, 0.99), (0.25, 0.12, -0.41)),
    ((-0.2, 0.1, 0.97), (-0.1, 0.3, -0.35)),
    ((0.3, -0.25, 0.9), (0.05, -0.2, -0.45)),
    ((0.05, 0.02, -0.98), (0.2, 0.2, 0.4)),
    ((0.0, 0.5, 0.85), (-0.3, -0.05, -0.3)),
    ((0.4, 0.4, 0.8), (0.1, 0.4, -0.2)),
    ((-0.1, -0.1, 1.02), (0.35, -0.1, -0.38)),
]


def heading(u, v):
    if math.isnan(u):
        return 0.0
    if u < 0:
        return PI - math.atan(v / u)
    if u > 0:
        if v < 0:
            return -math.atan(v / u)
        if v > 0:
            return TWO_PI - math.atan(v / u)
        return 0.0
    if v < 0:
        return 1.570795
    if v > 0:
        return 4.712385
    return 0.0


def matmul(p, q):
    return [[sum(p[i][k] * q[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def main():
    history = []
    mean = 0.0
    for (ax, ay, az), (mx, my, mz) in SAMPLES:
        g = (ax, az, ay)
        length = math.sqrt(sum(c * c for c in g))
        n = tuple(c / length for c in g)
        a = math.asin(n[0])
        b = math.asin(n[2])
        if n[1] < 0:
            a, b = -a, -b
        A = [[math.cos(a), math.sin(a), 0], [-math.sin(a), math.cos(a), 0], [0, 0, 1]]
        B = [[1, 0, 0], [0, math.cos(b), math.sin(b)], [0, -math.sin(b), math.cos(b)]]
        M = matmul(B, A)
        m = (mx, mz, -my)
        r = [sum(M[k][i] * m[k] for k in range(3)) for i in range(3)]
        h = heading(-r[2], -r[0])
        if n[1] < 0:
            h = abs(h - TWO_PI)
        if abs(h - mean) > 2:
            shift = TWO_PI if h > mean else -TWO_PI
            history = [(e[0] + shift, e[1], e[2]) for e in history]
        history.append((h, a, b))
        if len(history) > WINDOW:
            history.pop(0)
        mean = sum(e[0] for e in history) / len(history)
        x_tilt = sum(e[1] for e in history) / len(history) * FACTOR
        y_tilt = sum(e[2] for e in history) / len(history) * FACTOR
        print("        {{%r, %r, %r}, {%r, %r, %r}, %.6f, %.6f, %.6f}," % (ax, ay, az, mx, my, mz, x_tilt, y_tilt, mean * FACTOR))


if __name__ == "__main__":
    main()
