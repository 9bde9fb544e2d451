#pragma once

// Sends queued X requests now. Qt queues window property changes (such as
// opacity) without flushing, so a fade that repaints nothing would not show.
void flushWindowSystem();
