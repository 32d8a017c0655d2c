#pragma once

namespace channel_loops
{
/** One recursion per channel over a block, the left and right channels in the same loop so that
    their chains of dependent operations overlap; each state is worked on as a local copy and
    written back afterwards. A null data1 is a mono block. step (state, x, i) returns sample i's
    new value from its old one x.
*/
template <typename State, typename Step>
void sideBySide (State& state0, State& state1, float* data0, float* data1, int numSamples, Step&& step) noexcept
{
    auto left = state0;
    if (data1 != nullptr)
    {
        auto right = state1;
        for (int i = 0; i < numSamples; ++i)
        {
            data0[i] = step (left, data0[i], i);
            data1[i] = step (right, data1[i], i);
        }
        state1 = right;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            data0[i] = step (left, data0[i], i);
    }
    state0 = left;
}
} // namespace channel_loops
