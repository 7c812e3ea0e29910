#pragma once
// The pages of the calling thread's stack below its current frame hold
// nothing live; before a long wait they can go back to the system, so that
// thousands of idle monitor threads hold only the few pages in use while
// they sleep, not the deepest their last check reached.

// Returns the unused part of the calling thread's stack to the system
// (the pages come back zeroed when the thread reaches that deep again). Does
// nothing on the process's main thread or when the stack is unknown.
void ReleaseUnusedStackPages();
