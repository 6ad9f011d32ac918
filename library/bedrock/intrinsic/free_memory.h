// Giving freed memory back to the system. An allocator keeps what was freed for objects of the
// same size, where a job that has done with one large structure needs the room for the next,
// made of objects of other sizes: released between the two, the job's peak is nearer the larger
// of them than their sum.
#pragma once

namespace brevane::docs {

// How the program's allocator gives its freed memory back; null, the default, for not at all.
// Set once, before any job runs.
void SetFreeMemoryRelease(void (*release)());

// Gives the memory that the program has freed back to the system, as the allocator allows. Costs
// a walk over the allocator's free lists.
void ReleaseFreeMemory();

}  // namespace brevane::docs
