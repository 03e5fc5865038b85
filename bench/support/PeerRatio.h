#pragma once

// Our program and the tool a user would pick instead, run turn about in one
// benchmark so that both see the same machine load; the counters give the medians
// and their ratio (ours ÷ peer, below 1 is faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <vector>

namespace vesk::bench {

class PeerRatio {
public:
    // Times `work` once, wall clock and the CPU time of the child processes it waited for.
    template <class Work>
    void ours(Work&& work) {
        time(ours_, oursCpu_, work);
    }
    template <class Work>
    void peer(Work&& work) {
        time(peer_, peerCpu_, work);
    }

    void report(benchmark::State& state) const {
        if (ours_.empty() || peer_.empty()) return;
        double o = median(ours_), p = median(peer_);
        state.counters["ours_ms"] = o;
        state.counters["peer_ms"] = p;
        state.counters["ratio"] = p > 0 ? o / p : 0;
        double oc = median(oursCpu_), pc = median(peerCpu_);
        if (oc > 0 && pc > 0) { // both sides run as child processes
            state.counters["ours_cpu_ms"] = oc;
            state.counters["peer_cpu_ms"] = pc;
        }
    }

private:
    static double childCpuMs() {
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    }

    template <class Work>
    static void time(std::vector<double>& wall, std::vector<double>& cpu, Work& work) {
        double cpuBefore = childCpuMs();
        auto start = std::chrono::steady_clock::now();
        work();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(childCpuMs() - cpuBefore);
    }

    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    std::vector<double> ours_, peer_, oursCpu_, peerCpu_;
};

} // namespace vesk::bench
