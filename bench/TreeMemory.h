// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
// Memory of a process tree as PSS would give it if no other program mapped
// the same pages: every resident page of the tree counted once. Other
// programs' copies of the same libraries (another engine, another Chromium)
// shift the plain PSS of the tree; this figure stays. Needs root for the page
// frame numbers (/proc/PID/pagemap, /proc/kpagecount).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace TreeMemory {

inline std::map<int, std::vector<int>> childrenByParent()
{
    std::map<int, std::vector<int>> children;
    DIR *proc = opendir("/proc");
    while (dirent *entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        children[parent].push_back(pid);
    }
    closedir(proc);
    return children;
}

// The tree of pid, but the measuring process: a program that measures its own
// tree starts the measuring tool as its child.
inline void collect(int pid, const std::map<int, std::vector<int>> &children, std::vector<int> &out)
{
    if (pid == getpid() && !out.empty())
        return;
    out.push_back(pid);
    if (auto it = children.find(pid); it != children.end())
        for (int child : it->second)
            collect(child, children, out);
}

inline bool isEngine(int pid)
{
    const std::string base = "/proc/" + std::to_string(pid);
    char exe[4096] = {};
    if (readlink((base + "/exe").c_str(), exe, sizeof exe - 1) > 0) {
        const std::string path = exe;
        if (path.find("QtWebEngineProcess") != std::string::npos || path.find("/chromium/") != std::string::npos)
            return true;
    }
    std::ifstream maps(base + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libQt6WebEngineCore") != std::string::npos)
            return true;
    return false;
}

inline int foreignEngines(const std::map<int, std::vector<int>> &children, const std::vector<int> &tree)
{
    int count = 0;
    for (const auto &[parent, kids] : children)
        for (int pid : kids)
            if (std::find(tree.begin(), tree.end(), pid) == tree.end() && isEngine(pid))
                ++count;
    return count;
}

inline uint64_t read64(int fd, uint64_t index)
{
    uint64_t value = 0;
    if (pread(fd, &value, sizeof value, off_t(index * sizeof value)) != sizeof value)
        return 0;
    return value;
}

struct Figures {
    size_t processes = 0;
    uint64_t ownKiB = 0;       // every resident page of the tree once
    uint64_t pssKiB = 0;       // plain PSS: pages shared with other programs split with them
    uint64_t sharedKiB = 0;    // pages that processes outside the tree map too
    int foreignEngines = 0;    // web engine processes outside the tree
    bool valid = false;
};

inline Figures measure(int root)
{
    Figures figures;
    const auto children = childrenByParent();
    std::vector<int> tree;
    collect(root, children, tree);
    figures.processes = tree.size();
    const long page = sysconf(_SC_PAGESIZE);
    std::map<uint64_t, unsigned> mappings; // frame -> mappings of it in the tree
    for (int pid : tree) {
        const std::string base = "/proc/" + std::to_string(pid);
        const int pagemap = open((base + "/pagemap").c_str(), O_RDONLY);
        std::ifstream maps(base + "/maps");
        std::string line;
        while (pagemap >= 0 && std::getline(maps, line)) {
            uint64_t from = 0, to = 0;
            if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2 || line.find("[vsyscall]") != std::string::npos)
                continue;
            // In slices: the engine reserves ranges of many GiB, mostly never touched.
            std::vector<uint64_t> entries(4096);
            for (uint64_t at = from / page; at < to / page; at += entries.size()) {
                const size_t count = std::min<uint64_t>(entries.size(), to / page - at);
                if (pread(pagemap, entries.data(), count * 8, off_t(at * 8)) != ssize_t(count * 8))
                    break;
                for (size_t i = 0; i < count; ++i)
                    if (entries[i] >> 63) { // present
                        const uint64_t frame = entries[i] & ((uint64_t(1) << 55) - 1);
                        if (frame)
                            ++mappings[frame];
                    }
            }
        }
        if (pagemap >= 0)
            close(pagemap);
    }
    const int counts = open("/proc/kpagecount", O_RDONLY);
    if (counts < 0 || mappings.empty())
        return figures;
    double pss = 0;
    uint64_t shared = 0;
    for (const auto &[frame, inTree] : mappings) {
        const uint64_t all = read64(counts, frame);
        pss += all ? double(inTree) / double(std::max(all, uint64_t(inTree))) : 1.0;
        if (all > inTree)
            ++shared;
    }
    close(counts);
    const uint64_t kib = page / 1024;
    figures.ownKiB = mappings.size() * kib;
    figures.pssKiB = uint64_t(pss * kib);
    figures.sharedKiB = shared * kib;
    figures.foreignEngines = foreignEngines(children, tree);
    figures.valid = true;
    return figures;
}

// Each process of the tree as kind:anonymous KiB (Anonymous and shared
// memory from smaps_rollup), to tell which one grows.
inline std::string anonymousByProcess(int root)
{
    std::vector<int> tree;
    collect(root, childrenByParent(), tree);
    std::string out;
    for (int pid : tree) {
        const std::string base = "/proc/" + std::to_string(pid);
        std::ifstream cmdline(base + "/cmdline");
        std::string command((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        const size_t type = command.find("--type=");
        const std::string kind =
            type == std::string::npos ? "main" : command.substr(type + 7, command.find_first_of(std::string(" \0", 2), type) - type - 7);
        std::ifstream rollup(base + "/smaps_rollup");
        std::string line;
        unsigned long kib = 0, value = 0;
        while (std::getline(rollup, line))
            if (std::sscanf(line.c_str(), "Anonymous: %lu", &value) == 1 || std::sscanf(line.c_str(), "Pss_Shmem: %lu", &value) == 1)
                kib += value;
        out += " " + kind + ":" + std::to_string(kib);
    }
    return out;
}
} // namespace TreeMemory
