#pragma once

#include <complex>

namespace qor
{
// A real FFT of one size on FFTW3 single precision. Plans are made when the
// size is set (never on the audio thread); forward and inverse then run on
// the object's own aligned buffers without allocating.
class RealFft
{
public:
    RealFft() = default;
    ~RealFft();
    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    void setSize (int size);
    int size() const noexcept { return n; }
    int bins() const noexcept { return n / 2 + 1; }

    float* timeData() noexcept { return time; }
    std::complex<float>* spectrum() noexcept { return freq; }

    void forward() noexcept;   // timeData -> spectrum
    void inverse() noexcept;   // spectrum -> timeData, scaled by size (unnormalised)

private:
    void release();

    int n = 0;
    float* time = nullptr;
    std::complex<float>* freq = nullptr;
    void* forwardPlan = nullptr;
    void* inversePlan = nullptr;
};
} // namespace qor
