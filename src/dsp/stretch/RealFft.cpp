/*
 * Wraps FFTW3 single-precision real transforms of one size. setSize frees any earlier plans and
 * buffers, then allocates aligned time and spectrum buffers and plans both directions between them
 * while holding the shared planner mutex. forward and inverse only execute those plans; release,
 * also run by the destructor, undoes setSize and returns the size to zero.
 */
#include "dsp/stretch/RealFft.h"

#include <fftw3.h>

#include <mutex>

namespace qor
{
namespace
{
// FFTW's planner is not thread-safe; executing plans is.
std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

RealFft::~RealFft() { release(); }

void RealFft::release()
{
    const std::lock_guard<std::mutex> lock (plannerMutex());
    if (forwardPlan != nullptr)
        fftwf_destroy_plan (static_cast<fftwf_plan> (forwardPlan));
    if (inversePlan != nullptr)
        fftwf_destroy_plan (static_cast<fftwf_plan> (inversePlan));
    fftwf_free (time);
    fftwf_free (freq);
    forwardPlan = inversePlan = nullptr;
    time = nullptr;
    freq = nullptr;
    n = 0;
}

void RealFft::setSize (int size)
{
    // An unchanged size keeps the existing plans and buffers.
    if (size == n)
        return;
    release();
    // A zero or negative size leaves the object released, with null buffers and size zero.
    if (size <= 0)
        return;
    n = size;
    const std::lock_guard<std::mutex> lock (plannerMutex());
    time = fftwf_alloc_real ((size_t) n);
    freq = reinterpret_cast<std::complex<float>*> (fftwf_alloc_complex ((size_t) bins()));
    auto* f = reinterpret_cast<fftwf_complex*> (freq);
    // FFTW_DESTROY_INPUT lets each transform overwrite its input, so timeData may no longer hold
    // the samples after forward, nor spectrum the bins after inverse.
    forwardPlan = fftwf_plan_dft_r2c_1d (n, time, f, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    inversePlan = fftwf_plan_dft_c2r_1d (n, f, time, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
}

void RealFft::forward() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (forwardPlan));
}

void RealFft::inverse() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (inversePlan));
}
} // namespace qor
