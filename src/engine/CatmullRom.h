#pragma once

namespace qor
{
// 4-point Catmull-Rom read of x (length n) at fractional position p, with the
// neighbours clamped to the clip. Readers stop at n - 4, so p + 2 stays inside.
inline float catmullRom (const float* x, int n, double p) noexcept
{
    const int i = (int) p;
    const float t = (float) (p - i);
    const float ym1 = x[(i > 1 ? i : 1) - 1];
    const float y0 = x[i];
    const float y1 = x[i + 1 < n ? i + 1 : n - 1];
    const float y2 = x[i + 2 < n ? i + 2 : n - 1];
    return y0 + 0.5f * t * ((y1 - ym1) + t * ((2.0f * ym1 - 5.0f * y0 + 4.0f * y1 - y2) + t * (3.0f * (y0 - y1) + y2 - ym1)));
}
} // namespace qor
