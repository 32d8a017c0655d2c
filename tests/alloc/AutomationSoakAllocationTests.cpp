// The automation soak with every processed block counted: however the host automates, and after
// every re-preparation the message thread runs, no block allocates or locks.

#include "../AutomationSoak.h"
#include "AudioThreadCounter.h"

class AutomationSoakAudioThread : public ::testing::TestWithParam<automation_soak::Case>
{
};

TEST_P (AutomationSoakAudioThread, NoBlockAllocatesOrLocks)
{
    std::vector<audio_thread_counter::Event> events;
    int countedBlocks = 0;
    // The soak hands each block over as a callable, so counting brackets the processing alone;
    // work the soak does between blocks is not counted.
    const auto result = automation_soak::run (GetParam(),
                                              [&] (auto&& process)
                                              {
                                                  // Counting is per thread, so start, process and stop
                                                  // must run on the same one.
                                                  audio_thread_counter::start();
                                                  process();
                                                  const auto blockEvents = audio_thread_counter::stop();
                                                  // Appended only after stop, because growing this
                                                  // vector allocates and would otherwise count as an
                                                  // event; start forgets earlier events, so they are
                                                  // gathered here.
                                                  events.insert (events.end(), blockEvents.begin(), blockEvents.end());
                                                  ++countedBlocks;
                                              });

    EXPECT_TRUE (events.empty()) << events.size() << " events in " << countedBlocks << " blocks\n"
                                 << audio_thread_counter::describe (events);
    // Without a minimum of blocks, a soak that never called back would pass with no events.
    EXPECT_GT (countedBlocks, 1000);
    EXPECT_GE (result.preparations, 2);
    EXPECT_TRUE (result.finite);
    EXPECT_LT (result.peak, 1.0e8f);
}

INSTANTIATE_TEST_SUITE_P (Seeds, AutomationSoakAudioThread, ::testing::ValuesIn (automation_soak::cases()),
                          automation_soak::caseName);
