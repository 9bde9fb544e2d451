// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Prints the memory of the process tree of PID (see TreeMemory.h): processes,
// own KiB, plain PSS KiB, KiB shared with processes outside the tree, and how
// many web engine processes (Qt's or Chromium's, or programs that load Qt's
// engine) run outside the tree.
#include "TreeMemory.h"

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const TreeMemory::Figures f = TreeMemory::measure(std::atoi(argv[1]));
    if (!f.valid) {
        std::fprintf(stderr, "tree_memory: needs root for /proc/kpagecount and frame numbers\n");
        return 3;
    }
    std::printf("%zu %lu %lu %lu %d\n", f.processes, (unsigned long)f.ownKiB, (unsigned long)f.pssKiB,
                (unsigned long)f.sharedKiB, f.foreignEngines);
    return 0;
}
