#pragma once

#include <algorithm>
#include <array>
#include <atomic>

/** Reading and clearing the generators' scope rings: relaxed atomic floats written on the audio
    thread, with a write index stored once per block (release) and read before copying (acquire). */
namespace scope_ring
{
template <size_t Size>
void copyLatest (const std::array<std::atomic<float>, Size>& ring, const std::atomic<int>& writeIndex,
                 float* destination, int n) noexcept
{
    if (destination == nullptr || n <= 0)
        return;

    const int size = (int) Size;
    const int m = std::min (n, size);
    const int w = writeIndex.load (std::memory_order_acquire);
    for (int k = 0; k < m; ++k)
        destination[k] = ring[(size_t) ((w - m + k + size) % size)].load (std::memory_order_relaxed);
}

template <size_t Size>
void clear (std::array<std::atomic<float>, Size>& ring) noexcept
{
    for (auto& v : ring)
        v.store (0.0f, std::memory_order_relaxed);
}
} // namespace scope_ring
